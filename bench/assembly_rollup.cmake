# The assembly configuration's list refresh and recalculation of 1,000 to 20,000 part instances against a
# plain pass over the same figures, and its purchased-price refresh against the same table of 5,000 rows read by a
# bare SELECT and looked up in a hash table.
mrv_add_bench(bench_assembly_rollup SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_assembly_rollup.cpp LIBS EstimatorCoreObjects SQLite::SQLite3)
