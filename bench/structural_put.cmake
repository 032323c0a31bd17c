# A structural member's stock unit length put through the automation (read, write, rebuild, recalculate)
# over the real engine, next to the same engine calls made directly.
mrv_add_bench(bench_structural_put SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_structural_put.cpp
  ${CMAKE_SOURCE_DIR}/engine/tests/TestPartAddin.cpp ${CMAKE_SOURCE_DIR}/engine/tests/endtoend/MachinedSampleTemplate.cpp
  ${CMAKE_SOURCE_DIR}/engine/tools/SheetMetalSampleTemplate.cpp ${CMAKE_SOURCE_DIR}/engine/tools/MultibodySampleTemplate.cpp
  ${CMAKE_SOURCE_DIR}/bridge/tests/FakeAddin.cpp
  LIBS EstimatorAutomationObjects StudioLink EstimatorCore RatebookStore common platform_host EstimatorPluginObjects
       SQLite::SQLite3)
target_include_directories(bench_structural_put PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests
  ${CMAKE_SOURCE_DIR}/engine/tests/endtoend ${CMAKE_SOURCE_DIR}/engine/tools ${CMAKE_SOURCE_DIR}/bridge/tests)
add_dependencies(bench_structural_put mrv_resources)
