# The main window's model view: the machined block drawn (tessellation to pixels) against filling the same
# triangles with bare Cairo.
pkg_check_modules(MRV_BENCH_VIEW_CAIRO REQUIRED IMPORTED_TARGET cairo)
mrv_add_bench(bench_main_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_main_window.cpp
              LIBS platform_host_ui platform_host platform_ui PkgConfig::MRV_BENCH_VIEW_CAIRO)
target_compile_definitions(bench_main_window PRIVATE MRV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
