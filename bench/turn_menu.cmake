# A turning pass row's tool submenus on a template of 20 machines x 6 tool types x 200 turning rows, against
# the bare indexed SELECTs of the rows it reads.
mrv_add_bench(bench_turn_menu SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_turn_menu.cpp
  LIBS EstimateTreeObjects EstimatorCoreObjects RatebookStore SQLite::SQLite3)
target_include_directories(bench_turn_menu PRIVATE ${CMAKE_SOURCE_DIR}/tree/tests ${CMAKE_SOURCE_DIR}/engine/tests)
