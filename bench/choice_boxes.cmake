# The pane's component box: refilling both lists with 5,000 components and selecting the 1,000 selected
# before by name, against adding the same strings to a bare list box and selecting them.
if(TARGET EstimatePaneObjects)
  mrv_add_bench(bench_choice_boxes SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_choice_boxes.cpp LIBS EstimatePaneObjects)
  target_include_directories(bench_choice_boxes PRIVATE ${CMAKE_SOURCE_DIR}/pane/tests)
  target_compile_definitions(bench_choice_boxes PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
