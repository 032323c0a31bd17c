# The sheet-metal cut page: refilling it on 50 materials x 40 thicknesses x 20 cut methods with 10,000 cost
# rows, against the bare SELECT of the priced rows; prints the store's statements per refill.
if(TARGET RatebookEditorObjects AND TARGET RatebookStoreObjects)
  mrv_add_bench(bench_cut_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_cut_page.cpp
    LIBS RatebookEditorObjects RatebookStoreObjects SQLite::SQLite3)
  target_include_directories(bench_cut_page PRIVATE ${CMAKE_SOURCE_DIR}/editor/sheetmetal)
  target_compile_definitions(bench_cut_page PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
