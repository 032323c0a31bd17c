# A drilling row's menu on a template of 20 machines x 200 drilling rows, against the bare indexed SELECTs
# of the rows it reads.
mrv_add_bench(bench_hole_menu SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_hole_menu.cpp
  LIBS EstimateTreeObjects EstimatorCoreObjects RatebookStore SQLite::SQLite3)
target_include_directories(bench_hole_menu PRIVATE ${CMAKE_SOURCE_DIR}/tree/tests ${CMAKE_SOURCE_DIR}/engine/tests)
