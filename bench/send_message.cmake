# SendMessageW throughput against a plain virtual call.
mrv_add_bench(bench_send_message SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_send_message.cpp LIBS platform_ui)
