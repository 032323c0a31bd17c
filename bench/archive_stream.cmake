# Archive stream: writing and reading back a million mixed primitives, against memcpy of the same bytes.
mrv_add_bench(bench_archive_stream SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_archive_stream.cpp LIBS common platform_com)
