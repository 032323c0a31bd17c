# The general body's template rule pass with 10, 100 and 200 rules against the bare rule queries it needs,
# and its template-operation merge of 100 rows into 100 operations against the same number of bare row
# reads.
mrv_add_bench(bench_general_body SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_general_body.cpp
  LIBS EstimatorCoreObjects RatebookStore SQLite::SQLite3)
