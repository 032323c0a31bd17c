# Part configuration: SynchroniseBodies for 10, 100 and 1,000 host bodies (first and steady-state), with
# the number of same-object queries, against the same search over a plain vector.
mrv_add_bench(bench_configuration_bodies SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_configuration_bodies.cpp
  LIBS EstimatorCoreObjects)
