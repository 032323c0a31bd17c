# The report wrappers against the same calls made on the Office stand-in directly: 300 placeholders marked
# and 1,000 table rows filled through mvuWordDocument, and a 1,000 x 20 sheet through mvuExcelWorkbook; the
# ten costliest of 10,000 components against sorting their costs.
mrv_add_bench(bench_report_base SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_report_base.cpp
  LIBS EstimatorCoreObjects common_office platform_office)
