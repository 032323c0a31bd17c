# Host model passes: the feature walk of models of 100, 1,000 and 10,000 features, first and second walk,
# with the number of same-object queries, against a loop over the same features in a plain vector.
mrv_add_bench(bench_host_passes SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_host_passes.cpp LIBS EstimatorCoreObjects)
