# The sheet-metal baseline's record with 10,000 cut rows, written and read back, against the same bytes
# through a bare memory stream; a full recalculation of 50 to 500 bends with and without 50 weight-range rules.
mrv_add_bench(bench_sheetmetal_baseline SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_sheetmetal_baseline.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/EngineTestSupport.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore SQLite::SQLite3 GTest::gtest)
target_include_directories(bench_sheetmetal_baseline PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests)
