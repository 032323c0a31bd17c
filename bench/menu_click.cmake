# A click on an add-in's menu item of the host's main window through the window system, next to the direct
# call of its callback, against the live display's own round trip (under an Xvfb the benchmark starts).
if(TARGET platform_ui_display_tests)
  pkg_check_modules(MRV_BENCH_MENU_X11 REQUIRED IMPORTED_TARGET xcb xcb-xtest)
  mrv_add_bench(bench_menu_click SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_menu_click.cpp
                LIBS platform_host_ui platform_host platform_ui platform_com PkgConfig::MRV_BENCH_MENU_X11)
  target_include_directories(bench_menu_click PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_compile_definitions(bench_menu_click PRIVATE MRV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
endif()
