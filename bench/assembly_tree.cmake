# The assembly trees: the nested dialog's build of 5 levels of 20 sub-assemblies of 50 parts next to
# inserting as many plain rows, and the wrapper's sort of 10,000 components by name next to std::sort of
# names lower-cased once beforehand.
mrv_add_bench(bench_assembly_tree SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_assembly_tree.cpp
  LIBS EstimateTreeObjects GTest::gtest)
target_include_directories(bench_assembly_tree PRIVATE ${CMAKE_SOURCE_DIR}/tree/tests ${CMAKE_SOURCE_DIR}/engine/tests)
mrv_add_bench(bench_component_sort SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_component_sort.cpp
  LIBS EstimatorCoreObjects)
target_include_directories(bench_component_sort PRIVATE ${CMAKE_SOURCE_DIR}/tree/tests ${CMAKE_SOURCE_DIR}/engine/tests)
