# Saving and loading a multibody part of 200 bodies that each hold a baseline with its two pictures,
# against the same part without baselines.
mrv_add_bench(bench_multibody_baselines SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_multibody_baselines.cpp
  LIBS EstimatorCoreObjects RatebookStore SQLite::SQLite3)
