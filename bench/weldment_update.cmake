# A weldment of 500 structural members, each member's body updated from the host (cut list, member data,
# profile, recognition, features and cost run), against the bare walk of the same members through the
# host's interfaces. The engine tests' bridge support gives the engine its texts.
set(_weldment_update_engine_tests ${CMAKE_SOURCE_DIR}/engine/tests)
mrv_add_bench(bench_weldment_update SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_weldment_update.cpp
  ${_weldment_update_engine_tests}/EngineTestSupport.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore SQLite::SQLite3 GTest::gtest)
target_include_directories(bench_weldment_update PRIVATE ${_weldment_update_engine_tests})
