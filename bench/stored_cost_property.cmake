# One cost-property query on a stored assembly the engine never opened (1, 10 and 50 configurations),
# against reading the same stream's bytes alone.
mrv_add_bench(bench_stored_cost_property SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_stored_cost_property.cpp LIBS EstimatorCoreObjects)
