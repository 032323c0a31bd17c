# Machining template: the cost-row searches of the costing per call, against the bare indexed SELECT of
# the row each returns, with the query plan of each search's statement.
mrv_add_bench(bench_machining_finders SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_machining_finders.cpp
  LIBS RatebookStoreObjects)
