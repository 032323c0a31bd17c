# The automation's costing part: a script's loop over 1,000 bodies (the body list, each body activated by its
# name, one cost read) through IDispatch::Invoke, next to the same engine calls made directly.
mrv_add_bench(bench_automation_bodies SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_automation_bodies.cpp
  LIBS EstimatorAutomationObjects)
target_include_directories(bench_automation_bodies PRIVATE ${CMAKE_SOURCE_DIR}/automation/tests
  ${CMAKE_SOURCE_DIR}/tree/tests)
