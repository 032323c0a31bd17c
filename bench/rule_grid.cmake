# The rule grid: the rule page's fill of the structure catalogue and the grid from a template of 10,000
# rules against the bare SELECT of RuleStructureTable, and reading every rule's parameters through the
# template and the rule record against the bare SELECT of RuleParameters.
if(TARGET RatebookEditorObjects AND TARGET RatebookStoreObjects)
  mrv_add_bench(bench_rule_grid SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_rule_grid.cpp
    LIBS RatebookEditorObjects RatebookStoreObjects)
endif()
