# Formula-text builders under the bridge's unit system against CString::Format of the same numbers.
mrv_add_bench(bench_formula_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_formula_text.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore)
target_compile_definitions(bench_formula_text PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
