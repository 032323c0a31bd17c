# A cost per volume typed once for 1,000 selected removal volumes, against one recalculation of the body.
mrv_add_bench(bench_volume_cost SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_volume_cost.cpp
  LIBS EstimateTreeObjects EstimatorCoreObjects)
target_include_directories(bench_volume_cost PRIVATE ${CMAKE_SOURCE_DIR}/tree/tests)
