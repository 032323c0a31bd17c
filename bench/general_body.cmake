# The general body's template rule pass with 10, 100 and 200 rules against the bare rule queries it needs,
# and its template-operation merge of 100 rows into 100 operations against the same number of bare row
# reads. The engine tests' bridge support gives the engine its texts.
set(_general_body_engine_tests ${CMAKE_SOURCE_DIR}/engine/tests)
mrv_add_bench(bench_general_body SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_general_body.cpp
  ${_general_body_engine_tests}/EngineTestSupport.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore SQLite::SQLite3 GTest::gtest)
target_include_directories(bench_general_body PRIVATE ${_general_body_engine_tests})
