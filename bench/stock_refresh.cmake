# The machining page's stock refresh on a template of 20,000 stock and bar rows, over the real engine,
# against the bare indexed SELECTs of the rows it reads.
if(TARGET EstimatePaneObjects)
  mrv_add_bench(bench_stock_refresh SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_stock_refresh.cpp
    ${CMAKE_SOURCE_DIR}/engine/tests/TestPartAddin.cpp ${CMAKE_SOURCE_DIR}/engine/tests/endtoend/MachinedSampleTemplate.cpp
    ${CMAKE_SOURCE_DIR}/bridge/tests/FakeAddin.cpp
    LIBS EstimatePaneObjects StudioLink EstimatorCore RatebookStore common platform_host EstimatorPluginObjects
         SQLite::SQLite3 GTest::gtest)
  target_include_directories(bench_stock_refresh PRIVATE ${CMAKE_SOURCE_DIR}/pane/tests ${CMAKE_SOURCE_DIR}/pane/tests/engine
    ${CMAKE_SOURCE_DIR}/engine/tests ${CMAKE_SOURCE_DIR}/engine/tests/endtoend)
  target_compile_definitions(bench_stock_refresh PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(bench_stock_refresh mrv_resources)
endif()
