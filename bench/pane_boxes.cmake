# The pane's boxes: filling the material and standard length lists with 2,000 entries against adding the
# same strings to a bare combo box, and relaying the stock section out against moving its controls with
# bare SetWindowPos.
if(TARGET EstimatePaneObjects)
  mrv_add_bench(bench_pane_boxes SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_pane_boxes.cpp LIBS EstimatePaneObjects)
  target_include_directories(bench_pane_boxes PRIVATE ${CMAKE_SOURCE_DIR}/pane/tests)
  target_compile_definitions(bench_pane_boxes PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
