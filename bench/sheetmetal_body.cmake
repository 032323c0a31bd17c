# The cost computation of a sheet-metal body with 500 bends and 200 cut paths on a template file, against
# the bare indexed SELECTs of the rows it reads. The features come from the engine's own factories.
set(_sheetmetal_body_engine_tests ${CMAKE_SOURCE_DIR}/engine/tests)
mrv_add_bench(bench_sheetmetal_body SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_sheetmetal_body.cpp
  ${_sheetmetal_body_engine_tests}/EngineTestSupport.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore SQLite::SQLite3 GTest::gtest)
target_include_directories(bench_sheetmetal_body PRIVATE ${_sheetmetal_body_engine_tests})
