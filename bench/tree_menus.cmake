# The costing tree's priced menus on real templates: a bend's operation entries on a sheet-metal template
# with 200 bend rows, and a cosmetic weld's bead sizes for 20 operations on a weldment template, each
# against the same SELECTs prepared once.
if(TARGET EstimateTreeObjects AND TARGET RatebookStoreObjects)
  mrv_add_bench(bench_tree_menus SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_tree_menus.cpp
    LIBS EstimateTreeObjects RatebookStoreObjects SQLite::SQLite3)
  target_include_directories(bench_tree_menus PRIVATE ${CMAKE_SOURCE_DIR}/templatestore ${CMAKE_SOURCE_DIR}/tree/tests)
endif()
