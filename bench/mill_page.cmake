# The mill page: showing it with 20,000 milling cost rows against the bare SELECT of the same rows, and
# committing one entry row into 50,000 rows against the bare EXISTS query and INSERT it needs.
if(TARGET RatebookEditorObjects AND TARGET RatebookStoreObjects)
  mrv_add_bench(bench_mill_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_mill_page.cpp
    LIBS RatebookEditorObjects RatebookStoreObjects SQLite::SQLite3)
endif()
