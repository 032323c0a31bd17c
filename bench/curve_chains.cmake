# Chaining the curves of a ray probe: 10, 1,000 and 10,000 host curves (closed octagons, shuffled and
# turned at random) against the same end points read through the host and chained directly (sorted).
mrv_add_bench(bench_curve_chains SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_curve_chains.cpp LIBS EstimatorCoreObjects)
