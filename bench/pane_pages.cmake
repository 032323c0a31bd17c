# The pane's pages: the task list filled with 5,000 rows and drawn, against a plain list box with the same
# strings drawn by the list itself; 200 of 2,000 components switched to the template and to purchased, and a
# selection of 500 bodies, each against the same engine calls made directly.
if(TARGET EstimatePaneObjects)
  mrv_add_bench(bench_pane_pages SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_pane_pages.cpp LIBS EstimatePaneObjects)
  target_include_directories(bench_pane_pages PRIVATE ${CMAKE_SOURCE_DIR}/pane/tests ${CMAKE_SOURCE_DIR}/tree/tests)
  target_compile_definitions(bench_pane_pages PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
