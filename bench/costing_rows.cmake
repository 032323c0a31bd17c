# The body and assembly rows at scale: a filled and painted assembly tree against a bare tree control, a
# folder's reset of 10,000 user values against the same engine setter calls.
mrv_add_bench(bench_costing_rows SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_costing_rows.cpp LIBS EstimateTreeObjects)
target_include_directories(bench_costing_rows PRIVATE ${CMAKE_SOURCE_DIR}/tree/tests)
