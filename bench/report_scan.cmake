# The report workbook scan over a template with a far stray cell, at 1,000, 3,000 and 10,000 cells, against
# reading the same stored cells by address.
mrv_add_bench(bench_report_scan SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_report_scan.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore common_office platform_office)
