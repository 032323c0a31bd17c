# The multibody weld bead page: filling it with 5,000 beads of 50 weld methods against the bare SELECT of
# those beads; prints the store's statements per fill.
if(TARGET RatebookEditorObjects AND TARGET RatebookStoreObjects)
  mrv_add_bench(bench_weld_bead_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_weld_bead_page.cpp
    LIBS RatebookEditorObjects RatebookStoreObjects SQLite::SQLite3)
  target_include_directories(bench_weld_bead_page PRIVATE ${CMAKE_SOURCE_DIR}/editor/multibody
                                                           ${CMAKE_SOURCE_DIR}/templatestore)
  target_compile_definitions(bench_weld_bead_page PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
