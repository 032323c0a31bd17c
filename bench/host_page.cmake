# User actions on a host property-manager page against the same handler callbacks called directly.
mrv_add_bench(bench_host_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_host_page.cpp LIBS platform_host)
