# Host body manager: the cut-list walk and the costed-body choice of a weldment of 500 and 5,000 members in
# 10 and 200 cut lists, with the host calls it makes, against a plain loop over the same members.
mrv_add_bench(bench_body_manager SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_body_manager.cpp LIBS EstimatorCoreObjects)
