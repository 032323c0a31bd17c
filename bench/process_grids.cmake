# The process grids and material dialogs: the material class dialog opening on a machining template with
# 50,000 bars against one SELECT DISTINCT of the class ids over the same bars, and deleting 1,000 selected
# rows of a 10,000-row custom operations grid against the kit's plain removal of the same rows.
if(TARGET RatebookEditorObjects AND TARGET RatebookStoreObjects)
  mrv_add_bench(bench_process_grids SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_process_grids.cpp
    LIBS RatebookEditorObjects RatebookStoreObjects SQLite::SQLite3)
endif()
