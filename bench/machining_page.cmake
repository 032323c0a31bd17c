# The machining page and the dashboard: a dashboard refresh with its painting against painting an empty
# dialog of the same size.
if(TARGET EstimatePaneObjects)
  mrv_add_bench(bench_machining_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_machining_page.cpp LIBS EstimatePaneObjects)
  target_include_directories(bench_machining_page PRIVATE ${CMAKE_SOURCE_DIR}/pane/tests)
  target_compile_definitions(bench_machining_page PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
