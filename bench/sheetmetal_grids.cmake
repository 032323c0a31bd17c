# The sheet-metal grids: the thickness grid filled with 20,000 material-cost rows read from a sheet-metal
# template against the bare SELECT of those rows, and a 1,000 x 2 block pasted into the cut time grid's
# rate columns against writing the same cells with the kit's value-range call.
if(TARGET RatebookEditorObjects AND TARGET RatebookStoreObjects)
  mrv_add_bench(bench_sheetmetal_grids SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_sheetmetal_grids.cpp
    LIBS RatebookEditorObjects RatebookStoreObjects)
endif()
