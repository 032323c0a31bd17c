# The machining tree's hole rows at scale: 2,000 holes with their drilling rows filled and painted against
# inserting the same items into a bare tree control.
mrv_add_bench(bench_hole_rows SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_hole_rows.cpp LIBS EstimateTreeObjects)
target_include_directories(bench_hole_rows PRIVATE ${CMAKE_SOURCE_DIR}/tree/tests ${CMAKE_SOURCE_DIR}/engine/tests)
