# The assembly wrapper's component walk of assemblies of 1,000 and 10,000 components through the stand-in
# host, against the same records built from a plain tree of the same shape.
mrv_add_bench(bench_assembly_walk SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_assembly_walk.cpp LIBS EstimatorCoreObjects)
