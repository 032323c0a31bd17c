# Costing all components of an assembly of 500 parts whose bodies cost nothing, with the progress thread
# and dialog, against a plain loop over the same parts.
mrv_add_bench(bench_cost_all SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_cost_all.cpp LIBS EstimatorCoreObjects)
