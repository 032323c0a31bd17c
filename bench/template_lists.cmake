# The template lists' material names of a class of 10,000 materials, against reading the same rows bare.
if(TARGET EstimatorAutomationObjects)
  mrv_add_bench(bench_template_lists SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_template_lists.cpp
    ${CMAKE_SOURCE_DIR}/engine/tools/SheetMetalSampleTemplate.cpp
    LIBS EstimatorAutomationObjects RatebookStore SQLite::SQLite3)
  target_include_directories(bench_template_lists PRIVATE ${CMAKE_SOURCE_DIR}/engine/tools)
endif()
