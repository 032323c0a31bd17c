# The machining analysis's puts: a script's margins put through IDispatch::Invoke on a machined body of 2,000
# features, next to the body's own setters and recalculation called directly.
mrv_add_bench(bench_automation_machining_puts SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_automation_machining_puts.cpp
  LIBS EstimatorAutomationObjects)
target_include_directories(bench_automation_machining_puts PRIVATE ${CMAKE_SOURCE_DIR}/automation/tests
  ${CMAKE_SOURCE_DIR}/tree/tests)
