# The template editor's batch relink of 20 languages, against the same open, set and save through the
# template store.
if(TARGET RatebookEditorObjects)
  mrv_add_bench(bench_batch_relink SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_batch_relink.cpp LIBS RatebookEditorObjects)
  target_include_directories(bench_batch_relink PRIVATE ${CMAKE_SOURCE_DIR}/editor)
endif()
