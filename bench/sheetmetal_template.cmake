# Sheet-metal template: the two lookups the costing makes per feature, against the same SELECT on a
# bare SQLite connection.
mrv_add_bench(bench_sheetmetal_template SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_sheetmetal_template.cpp
  LIBS RatebookStoreObjects)
