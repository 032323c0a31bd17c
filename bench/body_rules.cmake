# The machined body's rule pass with 10 and 100 fixed-cost rules against reading the same rule rows alone.
# The engine tests' bridge support gives the engine its texts; the editor tests' forwarding template counts
# the rule queries.
set(_rules_engine_tests ${CMAKE_SOURCE_DIR}/engine/tests)
mrv_add_bench(bench_body_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_body_rules.cpp
  ${_rules_engine_tests}/EngineTestSupport.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore GTest::gtest)
target_include_directories(bench_body_rules PRIVATE ${_rules_engine_tests} ${CMAKE_SOURCE_DIR}/editor/tests)
