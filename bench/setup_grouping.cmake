# Grouping 100 and 1,000 setups of a body by machine and direction, against sorting the same setups by that
# key.
mrv_add_bench(bench_setup_grouping SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_setup_grouping.cpp LIBS EstimatorCoreObjects)
