# The sheet-metal body's rule pass with 10 and 200 rules against the bare template queries it needs.
set(_sheetmetal_rules_engine_tests ${CMAKE_SOURCE_DIR}/engine/tests)
mrv_add_bench(bench_sheetmetal_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_sheetmetal_rules.cpp
  ${_sheetmetal_rules_engine_tests}/EngineTestSupport.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore SQLite::SQLite3 GTest::gtest)
target_include_directories(bench_sheetmetal_rules PRIVATE ${_sheetmetal_rules_engine_tests})
