# Helpers that give every module the same shape: deliverables, platform layers, tests and benchmarks.

# A platform stand-in layer: one shared library per process, so that its global state (windows, registry,
# COM registrations) is one for all deliverables. Its public headers are under include/.
function(mrv_add_platform_layer NAME)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${NAME} SHARED ${A_SOURCES})
  set_target_properties(${NAME} PROPERTIES CXX_VISIBILITY_PRESET default VISIBILITY_INLINES_HIDDEN OFF)
  target_include_directories(${NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${NAME} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
endfunction()

# A static library compiled for linking into shared libraries: position independent and hidden, so each
# deliverable that links it keeps its own copy of every static.
function(mrv_add_static_pic NAME)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_LIBS;INCLUDE_DIRS" ${ARGN})
  if(A_SOURCES)
    add_library(${NAME} STATIC ${A_SOURCES})
    target_include_directories(${NAME} PUBLIC ${A_INCLUDE_DIRS})
    target_link_libraries(${NAME} PUBLIC ${A_PUBLIC_LIBS})
  else()
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${A_INCLUDE_DIRS})
    target_link_libraries(${NAME} INTERFACE ${A_PUBLIC_LIBS})
  endif()
endfunction()

# A deliverable shared library, built hidden; its exports carry MRV_EXPORT.
function(mrv_add_deliverable NAME)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${NAME} SHARED ${A_SOURCES})
  target_include_directories(${NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${NAME} PUBLIC mrv_interfaces ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
endfunction()

# What a test of the sanitize tree runs with: the leak and sanitizer suppressions, the latter added to the
# caller's ASAN_OPTIONS (scripts/test sets some). ENV gets a list for ENVIRONMENT, MOD one for
# ENVIRONMENT_MODIFICATION.
function(mrv_sanitizer_environment ENV MOD)
  set(_env ${${ENV}})
  set(_mod)
  if(MRV_SANITIZE)
    list(APPEND _env "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp")
    list(APPEND _mod "ASAN_OPTIONS=string_append::suppressions=${CMAKE_SOURCE_DIR}/cmake/asan.supp")
  endif()
  set(${ENV} ${_env} PARENT_SCOPE)
  set(${MOD} ${_mod} PARENT_SCOPE)
endfunction()

# One test program per module, registered with CTest as a whole.
function(mrv_add_test NAME)
  cmake_parse_arguments(A "" "SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${NAME} ${A_SOURCES})
  target_link_libraries(${NAME} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # The code under test keeps the build's optimisation (it comes from the libraries); the test programs'
  # own sources compile unoptimised: their batches took 25 to 42 % less processor time at -O0 than at -O1
  # (engine, editor and host tests, gcc), and they run for seconds.
  target_compile_options(${NAME} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O0>)
  set(_environment "MRV_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data;MRV_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  mrv_sanitizer_environment(_environment _modification)
  # A program whose run outlasts the rest of the suite runs as SHARDS processes, each taking every SHARDS-th
  # case, so that the cores share it; each writes its own report, named after the shard.
  if(A_SHARDS AND A_SHARDS GREATER 1)
    math(EXPR _last "${A_SHARDS} - 1")
    foreach(i RANGE ${_last})
      add_test(NAME ${NAME}_${i} COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/run-test-shard $<TARGET_FILE:${NAME}> ${NAME}_${i}
                                         --gtest_brief=1)
      set_tests_properties(${NAME}_${i} PROPERTIES TIMEOUT 900 ENVIRONMENT
                           "${_environment};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}"
                           ENVIRONMENT_MODIFICATION "${_modification}")
    endforeach()
  else()
    add_test(NAME ${NAME} COMMAND ${NAME} --gtest_brief=1)
    set_tests_properties(${NAME} PROPERTIES ENVIRONMENT "${_environment}" ENVIRONMENT_MODIFICATION "${_modification}"
                         TIMEOUT 900)
  endif()
endfunction()

# A benchmark program in bench/: built with the rest, run by scripts/run, never by the tests.
function(mrv_add_bench NAME)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${NAME} ${A_SOURCES})
  target_link_libraries(${NAME} PRIVATE ${A_LIBS} benchmark::benchmark Threads::Threads)
endfunction()
