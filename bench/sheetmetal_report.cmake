# The sheet-metal report's workbook of a body with 1,000 cut paths and 500 bends, from the shipped template,
# against the same cells written bare on the Office stand-in.
mrv_add_bench(bench_sheetmetal_report SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_sheetmetal_report.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/EngineTestSupport.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore common_office platform_office GTest::gtest)
target_include_directories(bench_sheetmetal_report PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests)
target_compile_definitions(bench_sheetmetal_report PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
