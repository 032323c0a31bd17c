# morvane opening assemblies of 100 and 1,000 components with the test add-in and running one command,
# against opening the same assemblies alone.
mrv_add_bench(bench_host_open
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_host_open.cpp ${PROJECT_SOURCE_DIR}/platform/host/morvane/Run.cpp
          ${PROJECT_SOURCE_DIR}/platform/host/morvane/Print.cpp
          ${PROJECT_SOURCE_DIR}/platform/host/morvane/PaneInput.cpp
          ${PROJECT_SOURCE_DIR}/platform/host/morvane/FileCheck.cpp
  LIBS platform_host platform_host_ui platform_ui platform_office)
target_include_directories(bench_host_open PRIVATE ${PROJECT_SOURCE_DIR}/platform/host/morvane
                                                   ${PROJECT_SOURCE_DIR}/platform/host/tests)
add_dependencies(bench_host_open hosttest_addin)
