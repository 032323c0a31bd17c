# Weld-bead synchronisation of an assembly configuration's weld features against a hashed match of the
# same ids.
mrv_add_bench(bench_weld_beads SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_weld_beads.cpp LIBS EstimatorCoreObjects)
