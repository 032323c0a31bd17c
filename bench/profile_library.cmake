# The structural profile library scan of 3 folders x 20 standards x 30 types x 100 files, next to a plain
# recursive listing of the same tree.
if(TARGET RatebookEditorObjects)
  mrv_add_bench(bench_profile_library SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_profile_library.cpp
    LIBS RatebookEditorObjects)
endif()
