# 500 pattern members' setup rows dropped on 50 setup group rows of a machined body, against the same number
# of bare calls of the body's group edits.
mrv_add_bench(bench_setup_member_moves SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_setup_member_moves.cpp
  LIBS EstimateTreeObjects EstimatorCoreObjects)
target_include_directories(bench_setup_member_moves PRIVATE ${CMAKE_SOURCE_DIR}/tree/tests)
