# The sheet-metal rule page: saving a rule among 10,000 rules of its structure (duplicate check and write)
# against the bare SELECT that finds an equal parameter row, and 100 pastes of one rule (a unique name
# each, searched from 1) against 100 single name look-ups.
if(TARGET RatebookEditorObjects AND TARGET RatebookStoreObjects)
  mrv_add_bench(bench_sheetmetal_rules_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_sheetmetal_rules_page.cpp
    LIBS RatebookEditorObjects RatebookStoreObjects)
  target_compile_definitions(bench_sheetmetal_rules_page PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
