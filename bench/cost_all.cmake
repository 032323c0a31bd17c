# Costing all components of an assembly of parts whose bodies cost nothing, with the progress thread and
# dialog, against the same run's work done bare.
mrv_add_bench(bench_cost_all SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_cost_all.cpp LIBS EstimatorCoreObjects)
