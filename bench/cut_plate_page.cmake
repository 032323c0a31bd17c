# The cut-plate stock page: showing it with 20,000 cutting times, against the bare SELECT of the same rows on
# a raw SQLite connection.
if(TARGET RatebookEditorObjects AND TARGET RatebookStoreObjects)
  mrv_add_bench(bench_cut_plate_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_cut_plate_page.cpp
    LIBS RatebookEditorObjects RatebookStoreObjects SQLite::SQLite3)
endif()
