# The library features page: showing it on 2,000 materials x 300 features (5 % priced) against the bare
# SELECT of the priced pairs, and opening the entry row's class combo against one bare open-pair query.
if(TARGET RatebookEditorObjects AND TARGET RatebookStoreObjects)
  mrv_add_bench(bench_library_features_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_library_features_page.cpp
    LIBS RatebookEditorObjects RatebookStoreObjects SQLite::SQLite3)
endif()
