# The automation's cost features: a script's walk over a costing tree of 20,000 rows through IDispatch::Invoke,
# next to the same walk over the tree control's node map.
mrv_add_bench(bench_cost_features SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_cost_features.cpp
  LIBS EstimatorAutomationObjects EstimateTreeObjects)
target_include_directories(bench_cost_features PRIVATE ${CMAKE_SOURCE_DIR}/tree/tests)
