# The Word and workbook reports of a multibody part of 500 bodies from the shipped templates, against the same
# marks and edits made and the same cells written bare on the Office stand-in.
mrv_add_bench(bench_part_report SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_part_report.cpp
  LIBS EstimatorCoreObjects common_office platform_office)
