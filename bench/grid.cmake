# Filling and sorting a 20,000 x 8 grid against a plain std::vector fill and std::stable_sort of the keys.
if(TARGET platform_grid)
  mrv_add_bench(bench_grid SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_grid.cpp LIBS platform_grid)
endif()
