# Office stand-in: a 10,000 x 10 sheet written and saved against pugixml + libzip directly, and 1,000
# placeholders marked and filled in a long document against one plain replacement pass over its XML.
if(TARGET platform_office)
  pkg_check_modules(MRV_BENCH_ZIP REQUIRED IMPORTED_TARGET libzip)
  find_package(pugixml REQUIRED)
  mrv_add_bench(bench_office SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_office.cpp
    LIBS platform_office PkgConfig::MRV_BENCH_ZIP $<IF:$<TARGET_EXISTS:pugixml::pugixml>,pugixml::pugixml,pugixml>)
endif()
