# The editor's grid base: filling 20,000 mill cost rows through the cell-style operations against the bare
# SELECT of those rows, and pasting a 1,000 x 10 CSV block against parsing it alone.
if(TARGET RatebookEditorObjects)
  mrv_add_bench(bench_editor_grid SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_editor_grid.cpp
    LIBS RatebookEditorObjects SQLite::SQLite3)
endif()
