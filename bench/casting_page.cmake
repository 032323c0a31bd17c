# The casting material page: showing 2,000 casting materials in 200 classes against the bare
# GetCastingMaterials read of the same rows, and importing a 10,000-row workbook against reading the same
# workbook through the spreadsheet wrapper alone.
if(TARGET RatebookEditorObjects AND TARGET RatebookStoreObjects)
  mrv_add_bench(bench_casting_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_casting_page.cpp
    LIBS RatebookEditorObjects RatebookStoreObjects SQLite::SQLite3)
  target_compile_definitions(bench_casting_page PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
