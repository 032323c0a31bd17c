# What keeps the build cheap as the tree grows: sources compiled in batches (unity build), the standard
# and platform headers precompiled per target, and line tables instead of full debug information.
# mrv_finish_targets(), called once after every module is added, applies the batches and the precompiled
# headers to every target with sources, however it was made.

option(MRV_UNITY "Compile each target's sources in batches" ON)
# Each batch pays once for parsing the headers its sources share, and GCC generates once the inline and
# template code they share, so larger batches cost less: the engine's objects took 224 s of processor time in
# batches of 8, 202 s in 16 and 172 s in 32, its tests 296 s in batches of 16 and 247 s in 32; the whole
# release tree 1,855 s in batches of 32 and 1,700 s in 64 (engine tests 323 -> 241 s). Clang's sanitize tree
# took about the same in either (1,415 and 1,407 s), its largest batch some 3 GB. The sources keep their
# file-local names apart for it, and open no namespace for the files after them. A target whose sources
# share little but the precompiled header gains nothing from it and sets its own size (platform_base). (A
# new name for the setting: a tree configured before keeps the old size of 32 in its cache under the old one.)
set(MRV_UNITY_BATCH_SOURCES 64 CACHE STRING "Sources per batch of a unity build")
option(MRV_PCH "Precompile the standard and platform headers for each target" ON)
# Line tables are enough for backtraces and profiles, and cost far less to produce than full debug
# information; configure with -DMRV_DEBUG_INFO=-g for a debugging session. The sanitize tree carries none:
# at -O0 with the sanitizers the line tables took 12 to 14 % of a batch's compile, its reports still name
# each function of a stack (from the symbol tables), and the undefined-behaviour checks keep their source
# lines, compiled into the checks; -DMRV_DEBUG_INFO=-g1 brings the lines back to a sanitize tree.
if(MRV_SANITIZE)
  set(_mrv_debug_info_default -g0)
else()
  set(_mrv_debug_info_default -g1)
endif()
set(MRV_DEBUG_INFO ${_mrv_debug_info_default} CACHE STRING "Debug information flag for the builds that carry any")

if(MRV_DEBUG_INFO)
  add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:${MRV_DEBUG_INFO}>)
endif()

# GCC collects its own heap from a few hundred megabytes on, over and over in a large batch. Collecting only
# from a gigabyte on took a tenth off seven heavy batches of the release tree (280 -> 251 processor seconds)
# for a peak of 2.1 GB instead of 1.7 in the largest: two compiles at once still fit a CI box's 7 GB.
set(MRV_GCC_COLLECTOR "--param=ggc-min-expand=100;--param=ggc-min-heapsize=1048576"
    CACHE STRING "GCC's collector settings for every compile (empty: GCC's own)")
if(MRV_GCC_COLLECTOR)
  add_compile_options("$<$<COMPILE_LANG_AND_ID:CXX,GNU>:${MRV_GCC_COLLECTOR}>"
                      "$<$<COMPILE_LANG_AND_ID:C,GNU>:${MRV_GCC_COLLECTOR}>")
endif()

# Libraries keep the system linker. lld drops the unique binding GCC gives to inline statics; gold keeps it
# but binds the library's own uses of those symbols without a dynamic lookup, and only a looked-up unique
# symbol keeps a library loaded. Either way a library unloads on its last dlclose and the allocations of its
# static initialisers read as leaks in the sanitize pass (seen with gold in bridge_tests).
# Programs link with lld when it is there: a program is never unloaded, so the binding that keeps a library
# loaded is the library's own, whoever writes the program, and its own symbols bind locally either way. It
# took a third of the system linker's processor time on the GCC tree's programs (78 s -> 28 s for all of
# them, engine_tests 15.2 s -> 2.5 s) and well under half on the sanitize tree's benchmarks.
find_program(MRV_LLD ld.lld)
if(MRV_LLD)
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -fuse-ld=lld")
endif()

set(_mrv_pch_dir ${CMAKE_CURRENT_LIST_DIR}/pch)

# The sanitize tree optimises the product libraries named by MRV_SANITIZE_OPTIMISED (a regular expression)
# with MRV_SANITIZE_PRODUCT_FLAGS; the test programs', benchmarks' and fuzz replays' own sources stay at
# -O0. The suite spent much of its time in the platform layers' unoptimised code (pixel loops, checksums,
# standard members called out of line): with these at -O1 it took 951 processor seconds instead of 1,169
# (3 jobs), and their compile 239 instead of 171. The whole product at -O1 took 1,463 s to compile instead
# of 575, more than the suite could save. Sibling calls stay calls, so stacks keep every frame; the line
# tables let a report name the functions inlined into a frame, with their lines (in full: clang's
# profiling form of the tables).
set(MRV_SANITIZE_OPTIMISED "^(common|common_office|platform_(base|com|grid|http|office|ui|host_ui|zip))$"
    CACHE STRING "The product libraries the sanitize tree optimises (empty: none)")
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(_mrv_product_flags "-O1;-fno-optimize-sibling-calls;-gline-tables-only;-fdebug-info-for-profiling")
else()
  set(_mrv_product_flags "-O1;-fno-optimize-sibling-calls;-g1")
endif()
set(MRV_SANITIZE_PRODUCT_FLAGS "${_mrv_product_flags}"
    CACHE STRING "Compile flags for the optimised product libraries of the sanitize tree")

# Every target in DIR and below.
function(_mrv_collect_targets DIR OUT)
  get_property(_targets DIRECTORY ${DIR} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${DIR} PROPERTY SUBDIRECTORIES)
  foreach(sub ${_subdirs})
    _mrv_collect_targets(${sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${OUT} ${_targets} PARENT_SCOPE)
endfunction()

# Replaces the C++ sources of NAME by batches that include them. The batch files include the sources by
# paths relative to themselves, so that a clone in another folder compiles the same text and hits the
# compiler cache. Generated sources and those marked SKIP_UNITY_BUILD_INCLUSION are compiled on their own.
function(_mrv_unity NAME)
  get_target_property(_sources ${NAME} SOURCES)
  get_target_property(_src_dir ${NAME} SOURCE_DIR)
  get_target_property(_bin_dir ${NAME} BINARY_DIR)
  set(_kept)
  set(_batched)
  foreach(s ${_sources})
    if(s MATCHES "^\\$<" OR NOT s MATCHES "\\.(cpp|cc|cxx)$")
      list(APPEND _kept ${s})
      continue()
    endif()
    get_filename_component(_abs ${s} ABSOLUTE BASE_DIR ${_src_dir})
    get_source_file_property(_skip ${_abs} TARGET_DIRECTORY ${NAME} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(_generated ${_abs} TARGET_DIRECTORY ${NAME} GENERATED)
    if(_skip OR _generated)
      list(APPEND _kept ${s})
    else()
      list(APPEND _batched ${_abs})
    endif()
  endforeach()
  list(LENGTH _batched _count)
  if(_count LESS 2)
    return()
  endif()
  # A target may take batches of another size (property MRV_UNITY_BATCH_SIZE).
  get_target_property(_batch_size ${NAME} MRV_UNITY_BATCH_SIZE)
  if(NOT _batch_size)
    set(_batch_size ${MRV_UNITY_BATCH_SOURCES})
  endif()
  set(_out_dir ${_bin_dir}/mrv_unity)
  set(_units)
  set(_content)
  set(_index 0)
  set(_in_batch 0)
  foreach(s ${_batched})
    file(RELATIVE_PATH _rel ${_out_dir} ${s})
    string(APPEND _content "#include \"${_rel}\"\n")
    math(EXPR _in_batch "${_in_batch} + 1")
    if(_in_batch EQUAL _batch_size)
      file(CONFIGURE OUTPUT ${_out_dir}/${NAME}_${_index}.cpp CONTENT "${_content}" @ONLY)
      list(APPEND _units ${_out_dir}/${NAME}_${_index}.cpp)
      math(EXPR _index "${_index} + 1")
      set(_content)
      set(_in_batch 0)
    endif()
  endforeach()
  if(_in_batch GREATER 0)
    file(CONFIGURE OUTPUT ${_out_dir}/${NAME}_${_index}.cpp CONTENT "${_content}" @ONLY)
    list(APPEND _units ${_out_dir}/${NAME}_${_index}.cpp)
  endif()
  # GCC gives -Wsubobject-linkage only for classes defined outside the main file, meaning headers; in a
  # batch every source but the batch file is "outside", so a test fixture in an anonymous namespace
  # would warn. The precompiled header, where the real headers are, is compiled without this flag.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${_units} TARGET_DIRECTORY ${NAME} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
  set_property(TARGET ${NAME} PROPERTY SOURCES ${_kept} ${_units})
endfunction()

# The test header for test programs, the common one for every other target. Through the angle-bracket
# form CMake's wrapper names the header without a path, again for the compiler cache. DONOR, when given,
# names the target whose header NAME reuses.
function(_mrv_pch NAME DONOR)
  get_target_property(_libs ${NAME} LINK_LIBRARIES)
  target_include_directories(${NAME} PRIVATE ${_mrv_pch_dir})
  if(DONOR STREQUAL "mrv_bench_pch")
    _mrv_bench_pch_donor()
    target_compile_options(${NAME} PRIVATE -pthread)
    target_precompile_headers(${NAME} REUSE_FROM mrv_bench_pch)
  elseif(DONOR)
    _mrv_test_pch_donor()
    target_precompile_headers(${NAME} REUSE_FROM mrv_test_pch)
  elseif(_libs AND "GTest::gtest" IN_LIST _libs)
    # Every test program compiles the same test header with the same flags: one copy serves them all
    # (each copy took a compile and 115 MB of disk per build tree).
    _mrv_test_pch_donor()
    target_precompile_headers(${NAME} REUSE_FROM mrv_test_pch)
  else()
    target_precompile_headers(${NAME} PRIVATE <mrv_pch.h>)
  endif()
endfunction()

# The target that compiles the test programs' header. It sees the platform headers the header looks for and
# is compiled as a test program is (position-independent executable code, GoogleTest's definitions, no
# optimisation, no line tables), or the compiler would refuse the precompiled header and parse the text each
# time.
function(_mrv_test_pch_donor)
  if(TARGET mrv_test_pch)
    return()
  endif()
  add_library(mrv_test_pch OBJECT ${_mrv_pch_dir}/mrv_test_pch.cpp)
  set_target_properties(mrv_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(mrv_test_pch PRIVATE -fPIE)
  mrv_test_code_options(mrv_test_pch)
  target_include_directories(mrv_test_pch PRIVATE ${_mrv_pch_dir})
  target_link_libraries(mrv_test_pch PRIVATE platform_ui GTest::gtest)
  target_precompile_headers(mrv_test_pch PRIVATE <mrv_test_pch.h>)
endfunction()

# The benchmarks' header, compiled as a benchmark is (position-independent executable code, the build's
# optimisation, GoogleTest's and the benchmark library's headers in view). Some benchmarks' libraries
# (pango) compile with -pthread, and clang refuses a header built otherwise: every benchmark takes it.
function(_mrv_bench_pch_donor)
  if(TARGET mrv_bench_pch)
    return()
  endif()
  add_library(mrv_bench_pch OBJECT ${_mrv_pch_dir}/mrv_bench_pch.cpp)
  set_target_properties(mrv_bench_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(mrv_bench_pch PRIVATE -fPIE -pthread)
  target_include_directories(mrv_bench_pch PRIVATE ${_mrv_pch_dir})
  target_link_libraries(mrv_bench_pch PRIVATE platform_ui GTest::gtest benchmark::benchmark)
  target_precompile_headers(mrv_bench_pch PRIVATE <mrv_bench_pch.h>)
endfunction()

# The header a program of one or two source batches shares with others instead of going without: each
# test program reuses the test programs' header; with clang, each benchmark the benchmarks' and each fuzz
# replay (its flags are a test's) the test programs'.
# A benchmark's single batch spent 5.3 of its 12.8 processor seconds parsing what the header holds (clang,
# sanitizers), and some hundred such programs are built: the benchmarks and replays of the sanitize tree
# took 1,206 processor seconds to compile and link from cold, 724 with the shared headers; the twelve test
# programs of one or two batches that now take the test header, 190 and 166. GCC takes the header whatever
# further macros a program defines, but not without one the header was built with: a replay that does not
# link GoogleTest lacks its GTEST_HAS_PTHREAD and keeps its own parse. The 24 test batches the header
# reached so with GCC compiled in 317 processor seconds alone, 276 with it (release, two runs in turns).
function(_mrv_shared_pch_of NAME OUT)
  set(_donor)
  get_target_property(_is_bench ${NAME} MRV_BENCH_PROGRAM)
  get_target_property(_type ${NAME} TYPE)
  get_target_property(_libs ${NAME} LINK_LIBRARIES)
  if(_is_bench)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      set(_donor mrv_bench_pch)
    endif()
  elseif(_type STREQUAL "EXECUTABLE" AND _libs AND "GTest::gtest" IN_LIST _libs)
    set(_donor mrv_test_pch)
  elseif(NAME MATCHES "^fuzz_replay_" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(_donor mrv_test_pch)
  endif()
  # A library's pkg-config flags may carry -pthread, which the test header was built without (clang
  # refuses it then): a program linking one directly keeps its own parse.
  foreach(_lib ${_libs})
    if(_lib MATCHES "^PkgConfig::" AND NOT _is_bench)
      set(_donor)
    endif()
  endforeach()
  set(${OUT} ${_donor} PARENT_SCOPE)
endfunction()

# Applies the batches and the precompiled headers to every target with sources (the header only from three
# compiled units on). A target opts out with the property MRV_NO_UNITY or MRV_NO_PCH; a source with
# SKIP_UNITY_BUILD_INCLUSION; a static library opts in to batches with MRV_UNITY_STATIC.
function(mrv_finish_targets)
  if(MRV_UNITY AND COMMAND _mrv_bench_batch_members)
    _mrv_bench_batch_members()
  endif()
  _mrv_collect_targets(${CMAKE_SOURCE_DIR} _all)
  foreach(t ${_all})
    get_target_property(_type ${t} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    if(MRV_SANITIZE AND MRV_SANITIZE_OPTIMISED AND t MATCHES "${MRV_SANITIZE_OPTIMISED}")
      target_compile_options(${t} PRIVATE ${MRV_SANITIZE_PRODUCT_FLAGS})
    endif()
    get_target_property(_no_unity ${t} MRV_NO_UNITY)
    get_target_property(_no_pch ${t} MRV_NO_PCH)
    # A static library is batched only when it says so (property MRV_UNITY_STATIC): the linker takes only
    # the objects a library uses, and a batch brings every source of it along, static initialisers included
    # (they outlived an unloaded add-in). `common` has none, yet batched in the GCC sanitize build it made
    # the engine unload on the bridge's dlclose, and the engine's static tables then read as leaks; the
    # clang sanitize build keeps every library loaded (-z nodelete), and the release build checks no leaks.
    set(_batch_static OFF)
    if(_type STREQUAL "STATIC_LIBRARY")
      get_target_property(_batch_static ${t} MRV_UNITY_STATIC)
      if(MRV_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set(_batch_static OFF)
      endif()
    endif()
    if(MRV_UNITY AND NOT _no_unity AND (_batch_static OR NOT _type STREQUAL "STATIC_LIBRARY"))
      _mrv_unity(${t})
    endif()
    # A header precompiled for one or two compiled units (counted after batching) costs more than it
    # saves: the header holds more than one unit includes (a fuzz replayer's single batch compiled in
    # 5.7 s of processor time alone, and in 4.6 s after 11.2 s of precompiling).
    get_target_property(_sources ${t} SOURCES)
    list(FILTER _sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    list(LENGTH _sources _source_count)
    _mrv_shared_pch_of(${t} _donor)
    if(_source_count LESS 3 AND NOT _donor)
      set(_no_pch ON)
    endif()
    if(MRV_PCH AND NOT _no_pch)
      _mrv_pch(${t} "${_donor}")
    endif()
  endforeach()
endfunction()
