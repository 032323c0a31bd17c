# Template store: opening templates and the undo point cycle, against the same statements on a bare
# SQLite connection.
mrv_add_bench(bench_template_store SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_template_store.cpp
  LIBS templatestore_testkind)
