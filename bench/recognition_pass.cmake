# One recognition pass of a machined body with 10, 100 and 1,000 recognised pockets, against making the same
# pockets directly through their factory; time and the recogniser's calls per feature. The engine tests'
# bridge support gives the engine its texts.
set(_pass_engine_tests ${CMAKE_SOURCE_DIR}/engine/tests)
mrv_add_bench(bench_recognition_pass SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_recognition_pass.cpp
  ${_pass_engine_tests}/EngineTestSupport.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore GTest::gtest)
target_include_directories(bench_recognition_pass PRIVATE ${_pass_engine_tests})
