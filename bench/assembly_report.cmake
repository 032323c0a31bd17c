# The assembly's workbook and Word reports of 1,000 purchased components from the shipped templates, against
# the same cells written and the same marks and edits made bare on the Office stand-in.
mrv_add_bench(bench_assembly_report SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_assembly_report.cpp
  LIBS EstimatorCoreObjects common_office platform_office)
