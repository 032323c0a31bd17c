# Choosing the drilling row of 1,000 selected drilling rows at once, against one recalculation of the same
# body's holes.
mrv_add_bench(bench_hole_tool_change SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_hole_tool_change.cpp
  LIBS EstimateTreeObjects EstimatorCoreObjects RatebookStore SQLite::SQLite3)
target_include_directories(bench_hole_tool_change PRIVATE ${CMAKE_SOURCE_DIR}/tree/tests)
