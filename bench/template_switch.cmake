# A machined body's template switch (open, unit conversion, material, feature rebuild) with 10 and 100
# recognised pockets, against opening the same template file alone. The engine tests' bridge support
# gives the engine its texts.
set(_switch_engine_tests ${CMAKE_SOURCE_DIR}/engine/tests)
mrv_add_bench(bench_template_switch SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_template_switch.cpp
  ${_switch_engine_tests}/EngineTestSupport.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore GTest::gtest)
target_include_directories(bench_template_switch PRIVATE ${_switch_engine_tests})
