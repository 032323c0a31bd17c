# The nesting of blanks on a standard sheet in automatic mode: parts placed against the area bound, the
# recursion count, and the time against a two-kind layout of the same blank (the best split both ways).
set(_sheetmetal_nesting_engine_tests ${CMAKE_SOURCE_DIR}/engine/tests)
mrv_add_bench(bench_sheetmetal_nesting SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_sheetmetal_nesting.cpp
  ${_sheetmetal_nesting_engine_tests}/EngineTestSupport.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore SQLite::SQLite3 GTest::gtest)
target_include_directories(bench_sheetmetal_nesting PRIVATE ${_sheetmetal_nesting_engine_tests})
