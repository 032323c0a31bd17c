# Saving and loading a multibody part of 200 bodies that each hold a baseline with its two pictures,
# against that part without baselines plus libjpeg alone encoding and decoding the same pictures.
mrv_add_bench(bench_multibody_baselines SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_multibody_baselines.cpp
  LIBS EstimatorCoreObjects RatebookStore SQLite::SQLite3)
# Apart from LIBS, so that the smoke tree keeps it in the program of its library set (PUBLIC: that program
# links what its members' object libraries need).
target_link_libraries(bench_multibody_baselines PUBLIC jpeg)
