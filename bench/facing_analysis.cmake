# Facing analysis of a block part with 100 and 1,000 faces against its block stock: time and host distance
# queries, against a plain loop asking each face of the part its kind and normal.
mrv_add_bench(bench_facing_analysis SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_facing_analysis.cpp LIBS EstimatorCoreObjects)
