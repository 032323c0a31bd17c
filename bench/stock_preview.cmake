# Turned-stock refit: axis, enclosing radius and tessellation scans of the cylinder preview on shafts of
# 1,000, 10,000 and 100,000 triangles, with the Booleans it asked, against the radius taken in one plain
# loop over the same triangles.
mrv_add_bench(bench_stock_preview SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_stock_preview.cpp LIBS EstimatorCoreObjects)
