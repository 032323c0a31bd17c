# The stock material page's workbooks: importing its 20,000-row list against reading the same cells with
# libzip and pugixml alone and the bare SELECTs of the rows the page shows again, and exporting it against
# writing the same cells through the Office stand-in.
if(TARGET RatebookEditorObjects AND TARGET RatebookStoreObjects AND TARGET platform_office)
  pkg_check_modules(MRV_BENCH_WORKBOOK_ZIP REQUIRED IMPORTED_TARGET libzip)
  find_package(pugixml REQUIRED)
  mrv_add_bench(bench_material_workbooks SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_material_workbooks.cpp
    LIBS RatebookEditorObjects RatebookStoreObjects SQLite::SQLite3 platform_office PkgConfig::MRV_BENCH_WORKBOOK_ZIP
         $<IF:$<TARGET_EXISTS:pugixml::pugixml>,pugixml::pugixml,pugixml>)
  target_compile_definitions(bench_material_workbooks PRIVATE MRV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
