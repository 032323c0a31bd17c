# ccache with paths made relative to the source tree, so that a clone in another folder hits the same cache;
# pch_defines lets it cache sources compiled against a precompiled header. The precompiled headers
# themselves go to the compiler directly (ccache-launch).
find_program(MRV_CCACHE ccache)
if(MRV_CCACHE)
  set(_launcher ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime,time_macros,pch_defines
      CCACHE_PCH_EXTSUM=true
      ${CMAKE_CURRENT_LIST_DIR}/ccache-launch ${MRV_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()
# CMake hands clang its precompiled header behind -Xclang, where ccache takes the paths for plain words: they
# stay absolute and a clone in another folder misses. Through -include, clang finds <header>.pch by itself
# and ccache sees the header and its checksum.
if(MRV_CCACHE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(CMAKE_C_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
endif()
