# The report options dialog's unused report name in a folder of 1,000 reports against listing that folder once.
mrv_add_bench(bench_report_names SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_report_names.cpp LIBS EstimatorCoreObjects)
