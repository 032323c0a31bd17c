# The sheet-metal baseline's record with 10,000 cut rows, written and read back, against the same bytes
# through a bare memory stream.
mrv_add_bench(bench_sheetmetal_baseline SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_sheetmetal_baseline.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore SQLite::SQLite3)
