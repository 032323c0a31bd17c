# The cost run of a machined body with 10, 100 and 500 features (holes and pockets) on a template file,
# against the bare indexed SELECTs of the rows the run reads. The engine tests' bridge support gives the
# engine its texts.
set(_cost_run_engine_tests ${CMAKE_SOURCE_DIR}/engine/tests)
mrv_add_bench(bench_cost_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_cost_run.cpp
  ${_cost_run_engine_tests}/EngineTestSupport.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore SQLite::SQLite3 GTest::gtest)
target_include_directories(bench_cost_run PRIVATE ${_cost_run_engine_tests})
