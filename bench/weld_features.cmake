# Weld features: a part configuration's weld-bead synchronisation over 1,000 listed beads, against a
# hashed match of the same ids.
mrv_add_bench(bench_weld_features SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_weld_features.cpp
  LIBS EstimatorCoreObjects)
