# The costing tree control: a rebuild against a bare tree control, painting against the visible rows only.
mrv_add_bench(bench_tree_rebuild SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_tree_rebuild.cpp LIBS EstimateTreeObjects)
mrv_add_bench(bench_tree_paint SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_tree_paint.cpp LIBS EstimateTreeObjects)
