# The machining tree dialog: building the tree of a body with 10,000 features next to inserting as many plain
# rows, and the natural order of 1,000 setup-group names next to a plain sort of them.
mrv_add_bench(bench_machining_dialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_machining_dialog.cpp
  LIBS EstimateTreeObjects GTest::gtest)
target_include_directories(bench_machining_dialog PRIVATE ${CMAKE_SOURCE_DIR}/tree/tests ${CMAKE_SOURCE_DIR}/engine/tests)
