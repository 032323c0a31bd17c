# The live display under an Xvfb the benchmark starts itself: presenting a repainted 1000 x 700 window next
# to a bare XCB put of the same pixels, and an XTEST click next to the same click through TestInput. The
# bare put's shared-memory form (xcb-shm): a lower floor, reported beside the ratio.
if(TARGET platform_ui_display_tests)
  pkg_check_modules(MRV_BENCH_X11 REQUIRED IMPORTED_TARGET xcb xcb-xtest cairo-xcb)
  pkg_check_modules(MRV_BENCH_XCB_SHM REQUIRED IMPORTED_TARGET xcb-shm)
  mrv_add_bench(bench_live_display SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_live_display.cpp
                LIBS platform_ui PkgConfig::MRV_BENCH_X11 PkgConfig::MRV_BENCH_XCB_SHM)
endif()
