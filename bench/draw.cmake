# Painting 200 tree-view rows into a memory DC against a plain Cairo fill of the same area. Built once the
# drawing sources are part of platform_ui.
get_target_property(_mrv_ui_sources platform_ui SOURCES)
list(FILTER _mrv_ui_sources INCLUDE REGEX "/src/draw/")
if(_mrv_ui_sources)
  pkg_check_modules(MRV_BENCH_CAIRO REQUIRED IMPORTED_TARGET cairo)
  mrv_add_bench(bench_draw SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_draw.cpp LIBS platform_ui PkgConfig::MRV_BENCH_CAIRO)
endif()
