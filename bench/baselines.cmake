# Taking a baseline of a machined body with 5,000 features against walking the same feature lists once.
# The engine tests' fake body and features stand in for the body.
set(_baselines_engine_tests ${CMAKE_SOURCE_DIR}/engine/tests)
mrv_add_bench(bench_baselines SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_baselines.cpp
  ${_baselines_engine_tests}/EngineTestSupport.cpp ${_baselines_engine_tests}/FakeMachiningBody.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore SQLite::SQLite3 GTest::gtest)
target_include_directories(bench_baselines PRIVATE ${_baselines_engine_tests})
