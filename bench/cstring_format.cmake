# CString::Format of doubles against snprintf of the same values and formats.
mrv_add_bench(bench_cstring_format SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_cstring_format.cpp LIBS platform_base)
