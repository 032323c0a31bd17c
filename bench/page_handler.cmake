# Host callbacks dispatched by the add-in's page handler through the page registry, against calling the
# same subscribers directly.
mrv_add_bench(bench_page_handler SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_page_handler.cpp LIBS EstimatorPluginObjects)
