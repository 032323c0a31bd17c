# The task pane: one part event through the pane with 1,000 template files in the folders against listing
# the folders and reading the body's values directly, and 10,000 apply calls through the pane against the
# same calls on the sheet-metal page.
if(TARGET EstimatePaneObjects)
  mrv_add_bench(bench_pane SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_pane.cpp LIBS EstimatePaneObjects)
  target_include_directories(bench_pane PRIVATE ${CMAKE_SOURCE_DIR}/pane/tests)
  target_compile_definitions(bench_pane PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
