# The sheet-metal bend page: refilling it on 50 materials x 40 thicknesses x 20 bends and hems with 10,000
# cost rows, against the bare SELECT of the priced rows; the copy as of 1,000 rows against 1,000 bare INSERTs.
if(TARGET RatebookEditorObjects AND TARGET RatebookStoreObjects)
  mrv_add_bench(bench_bend_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_bend_page.cpp
    LIBS RatebookEditorObjects RatebookStoreObjects SQLite::SQLite3)
  target_include_directories(bench_bend_page PRIVATE ${CMAKE_SOURCE_DIR}/editor/sheetmetal)
  target_compile_definitions(bench_bend_page PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
