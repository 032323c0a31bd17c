# Part document wrapper: load and update of a part of 1, 20 and 200 bodies whose costing is free, against
# the bare host calls the work cannot do without.
mrv_add_bench(bench_part_document SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_part_document.cpp LIBS EstimatorCoreObjects)
