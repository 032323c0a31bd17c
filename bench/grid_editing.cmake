# Typing into grid cells (validate, end of editing, store, move) against typing into a bare Edit control,
# and moving the current cell down 20,000 rows against the same keys sent to a plain window.
if(TARGET platform_grid)
  mrv_add_bench(bench_grid_editing SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_grid_editing.cpp LIBS platform_grid)
endif()
