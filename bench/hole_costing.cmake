# Costing the holes of a body (10, 100, 200) on a template file, against the bare indexed SELECTs of the
# rows the costing reads, with the queries per hole.
mrv_add_bench(bench_hole_costing SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_hole_costing.cpp
  LIBS EstimatorCoreObjects RatebookStore SQLite::SQLite3)
