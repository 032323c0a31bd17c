# The costing defaults' material page: choosing a class among 200 classes of 50 materials, against reading
# the class list once and listing the chosen class's materials in a plain drop-down list.
mrv_add_bench(bench_material_defaults_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_material_defaults_page.cpp
  LIBS EstimatorCoreObjects)
target_compile_definitions(bench_material_defaults_page PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
