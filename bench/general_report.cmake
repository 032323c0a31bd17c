# The general report of a machined plate with 1,000 holes, 1,000 pockets and 1,000 cut paths as a workbook
# and as a document from the shipped templates, against the same cells written and the same edits made
# bare on the Office stand-in; the template queries per cut row. The engine tests' fake body stands in for
# the body, with real features on a host stand-in model.
set(_general_report_engine_tests ${CMAKE_SOURCE_DIR}/engine/tests)
mrv_add_bench(bench_general_report SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_general_report.cpp
  ${_general_report_engine_tests}/FakeMachiningBody.cpp ${_general_report_engine_tests}/EngineTestSupport.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore common_office platform_office GTest::gtest)
target_include_directories(bench_general_report PRIVATE ${_general_report_engine_tests})
target_compile_definitions(bench_general_report PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
