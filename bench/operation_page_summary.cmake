# The new-operation page's live face summary after "select all faces" on 5,000 and 50,000 faces, against
# measuring the same faces once through the host's IMeasure.
mrv_add_bench(bench_operation_page_summary SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_operation_page_summary.cpp
  LIBS EstimatorCoreObjects)
