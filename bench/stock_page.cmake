# The stock material page: showing 5,000 blocks, plates and cylinders of 1,000 materials against the bare
# SELECTs of the same rows, and committing one changed cost against the bare UPDATE it makes.
if(TARGET RatebookEditorObjects AND TARGET RatebookStoreObjects)
  mrv_add_bench(bench_stock_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_stock_page.cpp
    LIBS RatebookEditorObjects RatebookStoreObjects SQLite::SQLite3)
  target_compile_definitions(bench_stock_page PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
