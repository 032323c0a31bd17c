# Costing the pockets of a body (100) at pass level 3: offset layers asked per stale pass, and the time
# against the recogniser answering one layer per stale pass directly. The engine tests' bridge gives the
# engine its texts and unit system, as in the add-in.
set(_milling_engine_tests ${CMAKE_SOURCE_DIR}/engine/tests)
mrv_add_bench(bench_milling_costing SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_milling_costing.cpp
  ${_milling_engine_tests}/FakeMachiningBody.cpp ${_milling_engine_tests}/EngineTestSupport.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore GTest::gtest)
target_include_directories(bench_milling_costing PRIVATE ${_milling_engine_tests})
target_compile_definitions(bench_milling_costing PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
