# The editor's spreadsheet helper: 5,000 x 20 cells exported and imported, against the Office stand-in's
# own cell calls.
if(TARGET common_office)
  mrv_add_bench(bench_excel_workbook SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_excel_workbook.cpp LIBS common_office)
endif()
