# Rematching removal bodies to removal volumes, and the Boolean calls of a residual-volume run, on the host
# stand-in's modeller. The engine tests' fakes give the volumes a body.
set(_removal_engine_tests ${CMAKE_SOURCE_DIR}/engine/tests)
mrv_add_bench(bench_removal_volumes SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_removal_volumes.cpp
  ${_removal_engine_tests}/FakeMachiningBody.cpp ${_removal_engine_tests}/EngineTestSupport.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore GTest::gtest)
target_include_directories(bench_removal_volumes PRIVATE ${_removal_engine_tests})
target_compile_definitions(bench_removal_volumes PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
