# Costing data of a machined part: the part wrapper's save and load of 1, 5 and 20 costed machined bodies
# through the host's storage stream, against writing and reading the same bytes through a bare memory stream, and the load
# against the bare SQLite checks of the template files it opens.
mrv_add_bench(bench_machined_part_storage
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_machined_part_storage.cpp
          ${CMAKE_SOURCE_DIR}/engine/tests/endtoend/MachinedSampleTemplate.cpp
  LIBS EstimatorCoreObjects StudioLinkObjects RatebookStore SQLite::SQLite3)
target_include_directories(bench_machined_part_storage PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests/endtoend)
