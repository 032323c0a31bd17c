# The turning page: showing it with 20,000 turning cost rows against the bare SELECT of the same rows, and
# pasting a 500 x 5 block into stored rows against the 500 bare UPDATEs of the same values.
if(TARGET RatebookEditorObjects AND TARGET RatebookStoreObjects)
  mrv_add_bench(bench_turn_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_turn_page.cpp
    LIBS RatebookEditorObjects RatebookStoreObjects SQLite::SQLite3)
endif()
