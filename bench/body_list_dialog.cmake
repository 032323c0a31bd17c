# The body list of a multibody part: 1,000 host names selected among 5,000 body rows next to one hash lookup
# per name.
mrv_add_bench(bench_body_list_dialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_body_list_dialog.cpp
  LIBS EstimateTreeObjects GTest::gtest)
target_include_directories(bench_body_list_dialog PRIVATE ${CMAKE_SOURCE_DIR}/tree/tests ${CMAKE_SOURCE_DIR}/engine/tests)
