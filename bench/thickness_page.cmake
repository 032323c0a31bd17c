# The sheet-metal thickness page: showing it on 300 materials x 200 thicknesses with 2,000 material costs
# against the bare SELECT of the priced rows, and importing a 20,000-line workbook into a page of 5,000 rows
# against opening the same workbook and reading the same cells with the Office stand-in alone.
if(TARGET RatebookEditorObjects AND TARGET RatebookStoreObjects)
  mrv_add_bench(bench_thickness_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_thickness_page.cpp
    LIBS RatebookEditorObjects RatebookStoreObjects SQLite::SQLite3)
  target_include_directories(bench_thickness_page PRIVATE ${CMAKE_SOURCE_DIR}/editor/sheetmetal)
  target_compile_definitions(bench_thickness_page PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
