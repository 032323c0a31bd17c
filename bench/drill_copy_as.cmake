# The drill page's copy as: 1,000 selected rows out of 20,000 written under another material through the
# copy-as dialog (apply, undo point, reload and marks), against the same 1,000 INSERTs on a bare SQLite
# connection and the bare SELECT of the rows the page then shows.
if(TARGET RatebookEditorObjects AND TARGET RatebookStoreObjects)
  mrv_add_bench(bench_drill_copy_as SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_drill_copy_as.cpp
    LIBS RatebookEditorObjects RatebookStoreObjects SQLite::SQLite3)
endif()
