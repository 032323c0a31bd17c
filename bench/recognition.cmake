# Recognition bookkeeping of 10,000 recognised ids through the geometric wrapper, against inserting the same
# ids into a plain ordered set.
mrv_add_bench(bench_recognition SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_recognition.cpp LIBS EstimatorCoreObjects)
