# The sheet-metal tree's menu for two selected cut paths on a template of 500 cutting operations, against the
# 500 bare indexed SELECTs of their prices.
mrv_add_bench(bench_sheet_metal_menu SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_sheet_metal_menu.cpp
  LIBS EstimateTreeObjects RatebookStore SQLite::SQLite3)
target_include_directories(bench_sheet_metal_menu PRIVATE ${CMAKE_SOURCE_DIR}/tree/tests ${CMAKE_SOURCE_DIR}/engine/tests)
