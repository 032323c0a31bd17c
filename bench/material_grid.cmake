# The casting material grid: the page's fill of 20,000 casting materials read from a machining template
# against the bare read of those rows, and the colour reset of 10,000 rows against the kit's style range
# writes of the same colours.
if(TARGET RatebookEditorObjects AND TARGET RatebookStoreObjects)
  mrv_add_bench(bench_material_grid SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_material_grid.cpp
    LIBS RatebookEditorObjects RatebookStoreObjects)
endif()
