# The machine page: opening a machining template with 2,000 machines and showing its machine page, against
# the store's open of the same file plus the bare SELECT of those machines.
if(TARGET RatebookEditorObjects AND TARGET RatebookStoreObjects)
  mrv_add_bench(bench_machine_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_machine_page.cpp
    LIBS RatebookEditorObjects RatebookStoreObjects SQLite::SQLite3)
endif()
