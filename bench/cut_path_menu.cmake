# A cut path's menu on a template of 200 cut rows over 10 cut operations, against the bare indexed SELECTs of
# the rows it reads.
mrv_add_bench(bench_cut_path_menu SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_cut_path_menu.cpp
  LIBS EstimateTreeObjects EstimatorCoreObjects RatebookStore SQLite::SQLite3)
target_include_directories(bench_cut_path_menu PRIVATE ${CMAKE_SOURCE_DIR}/tree/tests ${CMAKE_SOURCE_DIR}/engine/tests)
