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
    # Freed memory stays mapped and large shadow is cleared in place: handing either back to the system made
    # each later touch a page fault and each return a flush of every core's page tables (a quarter of an
    # editor test shard's processor time went to the kernel). Neither changes what the sanitizer checks.
    list(APPEND _mod "ASAN_OPTIONS=string_append::allocator_release_to_os_interval_ms=-1:clear_shadow_mmap_threshold=1073741824")
    # clang 14's runtime sizes a dlopened library's thread-local block by guessing an old glibc layout when
    # the block starts 16 bytes into a page: here the block comes from the sanitizer's own malloc, so it read
    # the chunk header as {start, size} and the leak check's tracer died scanning that range (one heap
    # layout in 256: the host's scripts failed or passed with the length of the build folder's path). Off,
    # the blocks are still found: the leak check counts what the dynamic linker allocates as reachable.
    list(APPEND _mod "ASAN_OPTIONS=string_append::intercept_tls_get_addr=0")
  endif()
  set(${ENV} ${_env} PARENT_SCOPE)
  set(${MOD} ${_mod} PARENT_SCOPE)
endfunction()

# What each test program costs (cmake/test-costs.txt, written by scripts/measure-test-costs): a program
# costlier than the shard target runs as that many more shards, so that no shard holds up the rest of a
# run on two cores, and CTest starts the costliest entries first.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/test-costs.txt _mrv_test_cost_lines REGEX "^[^#]")
set(MRV_TEST_SHARD_TARGET 100)
foreach(_line ${_mrv_test_cost_lines})
  string(REPLACE " " ";" _fields "${_line}")
  list(GET _fields 0 _key)
  list(GET _fields 1 _value)
  if(_key STREQUAL "shard-target")
    set(MRV_TEST_SHARD_TARGET ${_value})
  else()
    set(MRV_TEST_COST_${_key} ${_value})
  endif()
endforeach()

# The flags of a test program's or fuzz replay's own sources in an optimised tree: no optimisation, and no line
# tables (MRV_TEST_DEBUG_INFO; the code under test keeps its own). An assertion names its file and line through
# its macros, a backtrace names a test's functions from the symbol tables; -DMRV_TEST_DEBUG_INFO=-g1 brings the
# lines back. Without them the test programs' objects took 794 processor seconds instead of 913 and the fuzz
# replays' 98 instead of 106 (release, gcc, no cache).
set(MRV_TEST_DEBUG_INFO -g0 CACHE STRING "Debug information flag for the test programs' own sources in an optimised tree")
function(mrv_test_code_options NAME)
  target_compile_options(${NAME} PRIVATE "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O0;${MRV_TEST_DEBUG_INFO}>")
endfunction()

# One test program per module, registered with CTest as a whole or in shards (SHARDS, or as its measured
# cost asks).
function(mrv_add_test NAME)
  cmake_parse_arguments(A "" "SHARDS" "SOURCES;LIBS" ${ARGN})
  set(_cost ${MRV_TEST_COST_${NAME}})
  if(_cost)
    math(EXPR _by_cost "(${_cost} + ${MRV_TEST_SHARD_TARGET} - 1) / ${MRV_TEST_SHARD_TARGET}" OUTPUT_FORMAT DECIMAL)
    if(NOT A_SHARDS OR _by_cost GREATER A_SHARDS)
      set(A_SHARDS ${_by_cost})
    endif()
  else()
    set(_cost 1)
  endif()
  add_executable(${NAME} ${A_SOURCES})
  target_link_libraries(${NAME} PRIVATE ${A_LIBS} mrv_test_support GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # The code under test keeps the build's optimisation (it comes from the libraries); the test programs'
  # own sources compile unoptimised: their batches took 25 to 42 % less processor time at -O0 than at -O1
  # (engine, editor and host tests, gcc), and they run for seconds.
  mrv_test_code_options(${NAME})
  set(_environment "MRV_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data;MRV_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  mrv_sanitizer_environment(_environment _modification)
  # A program whose run outlasts the rest of the suite runs as SHARDS processes, each taking every SHARDS-th
  # case, so that the cores share it; each writes its own report, named after the shard.
  if(A_SHARDS AND A_SHARDS GREATER 1)
    math(EXPR _last "${A_SHARDS} - 1")
    foreach(i RANGE ${_last})
      add_test(NAME ${NAME}_${i} COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/run-test-shard $<TARGET_FILE:${NAME}> ${NAME}_${i}
                                         --gtest_brief=1)
      math(EXPR _shard_cost "(${_cost} + ${A_SHARDS} - 1) / ${A_SHARDS}")
      set_tests_properties(${NAME}_${i} PROPERTIES TIMEOUT 900 COST ${_shard_cost} ENVIRONMENT
                           "${_environment};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}"
                           ENVIRONMENT_MODIFICATION "${_modification}")
    endforeach()
  else()
    add_test(NAME ${NAME} COMMAND ${NAME} --gtest_brief=1)
    set_tests_properties(${NAME} PROPERTIES ENVIRONMENT "${_environment}" ENVIRONMENT_MODIFICATION "${_modification}"
                         TIMEOUT 900 COST ${_cost})
  endif()
endfunction()

# A benchmark program in bench/: built with the rest and measured by scripts/run. In a tree with
# MRV_BENCH_SMOKE (the sanitize tree's default) it is also a test that runs every case once, so that a
# benchmark that no longer builds, crashes or leaks fails the tests rather than the next main job.
option(MRV_BENCH_SMOKE "Register each benchmark as a test running every case once" ${MRV_SANITIZE})
# With MRV_BENCH_GROUP (the smoke tree's default) the benchmarks of one library set share one program, run as
# `<program> <benchmark> [options]`: each link of a program over the engine or the editor cost the sanitize
# tree 2-5 processor seconds, and some ninety were made. NAME is then an object library of the benchmark's
# own sources (target_include_directories and the like on NAME work as on a program). The release tree,
# whose benchmarks scripts/run measures, keeps one program per benchmark.
option(MRV_BENCH_GROUP "Link the benchmarks of one library set into one program" ${MRV_BENCH_SMOKE})
function(mrv_add_bench NAME)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(MRV_BENCH_GROUP)
    _mrv_bench_group_member(${NAME} "${A_SOURCES}" "${A_LIBS}" _program)
    set(_command ${_program} ${NAME})
  else()
    add_executable(${NAME} ${A_SOURCES})
    set_target_properties(${NAME} PROPERTIES MRV_BENCH_PROGRAM ON)
    target_link_libraries(${NAME} PRIVATE ${A_LIBS} mrv_test_support benchmark::benchmark Threads::Threads)
    set(_command ${NAME})
  endif()
  if(MRV_BENCH_SMOKE)
    set(_environment "MRV_BENCH_SMOKE=1;MRV_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    mrv_sanitizer_environment(_environment _modification)
    # Benchmarks of the editor's pages link the store's objects beside the editor, which loads the store
    # library too: its exported exception classes are then in two images by the harness's making.
    if(MRV_SANITIZE)
      list(APPEND _modification "ASAN_OPTIONS=string_append::detect_odr_violation=0")
    endif()
    set(_cost ${MRV_TEST_COST_smoke_${NAME}})
    if(NOT _cost)
      set(_cost 1)
    endif()
    add_test(NAME smoke_${NAME} COMMAND ${_command} --benchmark_min_time=0)
    # The library ends a run with status 0 even when a case stopped itself with SkipWithError (a check of
    # its result failed, its fixture could not be built); the line it prints for that case fails the test.
    set_tests_properties(smoke_${NAME} PROPERTIES ENVIRONMENT "${_environment}" ENVIRONMENT_MODIFICATION
                         "${_modification}" TIMEOUT 900 LABELS bench_smoke COST ${_cost}
                         FAIL_REGULAR_EXPRESSION "ERROR OCCURRED: ")
  endif()
endfunction()

# The interpreter itself rather than a version manager's wrapper script (which took 1.2 s a start: as much as
# the check after a link).
function(_mrv_bench_python OUT)
  get_property(_python GLOBAL PROPERTY MRV_BENCH_PYTHON)
  if(NOT _python)
    find_package(Python3 COMPONENTS Interpreter REQUIRED)
    execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
                    OUTPUT_VARIABLE _python OUTPUT_STRIP_TRAILING_WHITESPACE)
    set_property(GLOBAL PROPERTY MRV_BENCH_PYTHON ${_python})
  endif()
  set(${OUT} ${_python} PARENT_SCOPE)
endfunction()

# Makes NAME an object library of its sources and a member of the program of its library set (LIBS, in any
# order); sets OUT to that program. Each member's main is renamed and its cases held back (bench/group). A
# support source another member of the program already compiles (the engine tests' support) is linked once.
# After each link of a program of two members or more, scripts/check-bench-odr fails the build when two
# members share a symbol that names what one of them declares itself (a helper of one name in two sources):
# the linker would keep one of two different definitions without a word.
function(_mrv_bench_group_member NAME SOURCES LIBS OUT)
  set(_set ${LIBS})
  list(SORT _set)
  string(MD5 _hash "${_set}")
  string(SUBSTRING ${_hash} 0 8 _hash)
  set(_program bench_group_${_hash})
  set(_group_dir ${CMAKE_CURRENT_BINARY_DIR}/${_program})
  if(NOT TARGET mrv_bench_group_main)
    # One entry for every program, compiled once: the 46 programs' own objects took 24 processor seconds to
    # compile with an entry each, 4 with a table each (sanitize).
    add_library(mrv_bench_group_main OBJECT ${CMAKE_SOURCE_DIR}/bench/group/BenchGroupMain.cpp)
    set_target_properties(mrv_bench_group_main PROPERTIES MRV_BENCH_PROGRAM ON POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(mrv_bench_group_main PRIVATE -fPIE)
    target_include_directories(mrv_bench_group_main BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/bench/group/include)
    target_link_libraries(mrv_bench_group_main PRIVATE benchmark::benchmark)
  endif()
  if(NOT TARGET ${_program})
    # Its own source is the table of its members, which includes no header to precompile.
    add_executable(${_program} ${CMAKE_SOURCE_DIR}/bench/group/BenchGroupTable.cpp)
    set_target_properties(${_program} PROPERTIES MRV_BENCH_PROGRAM ON MRV_NO_UNITY ON MRV_NO_PCH ON)
    target_include_directories(${_program} BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/bench/group ${_group_dir})
    target_link_libraries(${_program} PRIVATE mrv_bench_group_main ${LIBS} benchmark::benchmark Threads::Threads)
    set(_members "$<TARGET_PROPERTY:${_program},MRV_BENCH_MEMBERS>")
    file(GENERATE OUTPUT ${_group_dir}/BenchGroupMembers.h
         CONTENT "#define MRV_BENCH_GROUP_MEMBERS(X) X($<JOIN:${_members},) X(>)\n")
    # The members whose objects the program links (those of a batch are in its first member's).
    file(GENERATE OUTPUT ${_group_dir}/members.txt
         CONTENT "$<JOIN:$<TARGET_PROPERTY:${_program},MRV_BENCH_OBJECT_MEMBERS>,\n>\n")
    set_property(GLOBAL APPEND PROPERTY MRV_BENCH_GROUP_PROGRAMS ${_program})
  else()
    get_target_property(_checked ${_program} MRV_BENCH_ODR_CHECKED)
    if(NOT _checked)
      _mrv_bench_python(_python)
      add_custom_command(TARGET ${_program} POST_BUILD
                         COMMAND ${_python} ${CMAKE_SOURCE_DIR}/scripts/check-bench-odr
                                 ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles ${CMAKE_CURRENT_SOURCE_DIR}
                                 ${_group_dir}/members.txt
                         VERBATIM)
      set_target_properties(${_program} PROPERTIES MRV_BENCH_ODR_CHECKED ON)
    endif()
  endif()
  get_target_property(_linked ${_program} MRV_BENCH_SOURCES)
  set(_own)
  foreach(s ${SOURCES})
    get_filename_component(_abs ${s} ABSOLUTE)
    if(NOT _linked OR NOT _abs IN_LIST _linked)
      list(APPEND _own ${_abs})
    endif()
  endforeach()
  set_property(TARGET ${_program} APPEND PROPERTY MRV_BENCH_SOURCES ${_own})
  set_property(TARGET ${_program} APPEND PROPERTY MRV_BENCH_MEMBERS ${NAME})
  set_property(TARGET ${_program} APPEND PROPERTY MRV_BENCH_OBJECT_MEMBERS ${NAME})
  add_library(${NAME} OBJECT ${_own})
  # Compiled as a program's own sources are, so that the benchmarks' precompiled header serves them.
  set_target_properties(${NAME} PROPERTIES MRV_BENCH_PROGRAM ON MRV_NO_UNITY ON POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${NAME} PRIVATE -fPIE)
  target_include_directories(${NAME} BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/bench/group/include)
  target_compile_definitions(${NAME} PRIVATE main=MrvBenchMain_${NAME} MRV_BENCH_GROUP_MEMBER="${NAME}"
                                             RegisterBenchmarkInternal=MrvDeferRegistration)
  target_link_libraries(${NAME} PRIVATE ${LIBS} mrv_test_support benchmark::benchmark Threads::Threads)
  target_link_libraries(${_program} PRIVATE ${NAME})
  set(${OUT} ${_program} PARENT_SCOPE)
endfunction()

# Compiles the members of each benchmark program in batches, as the unity build does other targets' sources:
# each member's own compile spent most of its time parsing what every member includes (the sanitize tree's
# 138 member objects took 248 processor seconds, in 94 objects 197; with the shared entry below, the
# benchmarks' whole build, links too, 424-461 -> 303-324, 4 jobs). A batch includes each member's sources between its own
# renames of main and its own name, and takes the place of its first member's sources; the others are then
# neither built nor linked. Only members of one program with the same compile settings share a batch, and
# scripts/bench-batches keeps apart two that declare one file-local name; a clash it misses (or one made
# since the tree was configured) fails the batch's compile.
function(_mrv_bench_batch_members)
  get_property(_programs GLOBAL PROPERTY MRV_BENCH_GROUP_PROGRAMS)
  if(NOT _programs)
    return()
  endif()
  # Every program's members that may share a batch, a blank line between sets: one run of the script for all
  # (a run a set: 20 runs, 4.8 s of the configure).
  set(_listing)
  foreach(_program ${_programs})
    get_target_property(_members ${_program} MRV_BENCH_MEMBERS)
    set(_keys)
    foreach(m ${_members})
      set(_key)
      foreach(p INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FEATURES LINK_LIBRARIES
                INTERFACE_LINK_LIBRARIES MRV_NO_PCH)
        get_target_property(_value ${m} ${p})
        if(p STREQUAL "COMPILE_DEFINITIONS")
          list(FILTER _value EXCLUDE REGEX "^(main|MRV_BENCH_GROUP_MEMBER)=")
        endif()
        string(APPEND _key "${p}=${_value};")
      endforeach()
      get_target_property(_sources ${m} SOURCES)
      get_target_property(_src_dir ${m} SOURCE_DIR)
      set(_sources_${m})
      foreach(s ${_sources})
        get_source_file_property(_skip ${s} TARGET_DIRECTORY ${m} SKIP_UNITY_BUILD_INCLUSION)
        if(_skip)
          set(_key "alone ${m}")
        endif()
        get_filename_component(_abs ${s} ABSOLUTE BASE_DIR ${_src_dir})
        list(APPEND _sources_${m} ${_abs})
      endforeach()
      string(MD5 _key "${_program};${_key}")
      list(APPEND _keys ${_key})
      list(APPEND _bucket_${_key} ${m})
      set(_program_of_${m} ${_program})
    endforeach()
    list(REMOVE_DUPLICATES _keys)
    foreach(_key ${_keys})
      list(LENGTH _bucket_${_key} _count)
      if(_count GREATER 1)
        foreach(m ${_bucket_${_key}})
          list(JOIN _sources_${m} "\t" _line)
          string(APPEND _listing "${m}\t${_line}\n")
        endforeach()
        string(APPEND _listing "\n")
      endif()
    endforeach()
  endforeach()
  if(NOT _listing)
    return()
  endif()
  _mrv_bench_python(_python)
  file(WRITE ${CMAKE_BINARY_DIR}/bench-batches.txt "${_listing}")
  execute_process(COMMAND ${_python} ${CMAKE_SOURCE_DIR}/scripts/bench-batches ${CMAKE_BINARY_DIR}/bench-batches.txt
                          ${MRV_UNITY_BATCH_SOURCES}
                  OUTPUT_VARIABLE _batches OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" _batches "${_batches}")
  foreach(_batch_members ${_batches})
    string(REPLACE "," ";" _batch_members "${_batch_members}")
    list(LENGTH _batch_members _count)
    if(_count LESS 2)
      continue()
    endif()
    list(GET _batch_members 0 _carrier)
    set(_program ${_program_of_${_carrier}})
    get_target_property(_group_dir ${_program} BINARY_DIR)
    set(_group_dir ${_group_dir}/${_program})
    get_target_property(_objects ${_program} MRV_BENCH_OBJECT_MEMBERS)
    get_target_property(_links ${_program} LINK_LIBRARIES)
    set(_batch ${_group_dir}/batch_${_carrier}.cpp)
    list(JOIN _batch_members ", " _names)
    set(_content "// The benchmarks ${_names}, compiled as one (cmake/Modules.cmake).\n")
    foreach(m ${_batch_members})
      string(APPEND _content "#undef main\n#undef MRV_BENCH_GROUP_MEMBER\n#define main MrvBenchMain_${m}\n"
                             "#define MRV_BENCH_GROUP_MEMBER \"${m}\"\n")
      foreach(s ${_sources_${m}})
        file(RELATIVE_PATH _rel ${_group_dir} ${s})
        string(APPEND _content "#include \"${_rel}\"\n")
      endforeach()
      if(NOT m STREQUAL _carrier)
        set_target_properties(${m} PROPERTIES EXCLUDE_FROM_ALL ON)
        list(REMOVE_ITEM _objects ${m})
        list(REMOVE_ITEM _links ${m})
      endif()
    endforeach()
    file(CONFIGURE OUTPUT ${_batch} CONTENT "${_content}" @ONLY)
    get_target_property(_definitions ${_carrier} COMPILE_DEFINITIONS)
    list(FILTER _definitions EXCLUDE REGEX "^(main|MRV_BENCH_GROUP_MEMBER)=")
    set_target_properties(${_carrier} PROPERTIES SOURCES ${_batch} COMPILE_DEFINITIONS "${_definitions}")
    set_target_properties(${_program} PROPERTIES MRV_BENCH_OBJECT_MEMBERS "${_objects}" LINK_LIBRARIES "${_links}")
  endforeach()
endfunction()
