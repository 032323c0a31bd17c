# Custom operations of a part configuration: the refresh of 50 operations of 1,000 ids against the same bare
# host look-ups, and the host's volume measurements per body in one recalculation of 200 bodies.
mrv_add_bench(bench_custom_operations SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_custom_operations.cpp
  LIBS EstimatorCoreObjects)
