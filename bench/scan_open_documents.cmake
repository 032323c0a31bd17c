# The add-in's scan of the host's open documents (each one's flags and type read, looked up in the
# document maps), against looking the same keys up in a plain ordered map.
mrv_add_bench(bench_scan_open_documents SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_scan_open_documents.cpp
  LIBS EstimatorPluginObjects EstimatorPluginHostObjects)
