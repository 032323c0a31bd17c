# One analysis of a machined plate with 10, 100 and 500 through-holes on plate stock (recognition, the
# plate's outline and the cut paths bound to the holes) against the same analysis on block stock
# (recognition alone). The engine tests' bridge support gives the engine its texts.
set(_plate_engine_tests ${CMAKE_SOURCE_DIR}/engine/tests)
mrv_add_bench(bench_plate_cut_paths SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_plate_cut_paths.cpp
  ${_plate_engine_tests}/EngineTestSupport.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore GTest::gtest)
target_include_directories(bench_plate_cut_paths PRIVATE ${_plate_engine_tests})
