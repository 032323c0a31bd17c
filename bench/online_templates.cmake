# The online templates: a 50 MB template download through the client next to the same transfer with bare
# libcurl into a file, both from the loopback HTTPS server; painting the nesting preview of a 4000 x 3000
# picture next to one bare stretched draw of it.
if(TARGET EstimatePaneObjects AND TARGET mrv_online_client)
  find_package(OpenSSL REQUIRED)
  find_package(CURL REQUIRED)
  mrv_add_bench(bench_online_templates SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_online_templates.cpp
    ${CMAKE_SOURCE_DIR}/pane/tests/LoopbackHttpsServer.cpp
    LIBS EstimatePaneObjects mrv_online_client OpenSSL::SSL OpenSSL::Crypto CURL::libcurl)
  target_include_directories(bench_online_templates PRIVATE ${CMAKE_SOURCE_DIR}/pane/tests)
  target_compile_definitions(bench_online_templates PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
