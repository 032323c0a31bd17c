# Configuration record: saving a configuration of 1 and 50 bodies (the reduced template export and the
# stream size), against the bare SQLite backup of the same template.
mrv_add_bench(bench_configuration_record SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_configuration_record.cpp
  LIBS EstimatorCoreObjects RatebookStore SQLite::SQLite3)
