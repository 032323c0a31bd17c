# A benchmark whose one case reports its own error: its smoke test must fail, so that a benchmark whose check
# fails cannot pass the tests unseen. Only smoke trees build it; scripts/run has nothing to measure in it.
if(MRV_BENCH_SMOKE)
  mrv_add_bench(bench_smoke_error SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_smoke_error.cpp LIBS platform_base)
  set_tests_properties(smoke_bench_smoke_error PROPERTIES WILL_FAIL ON)
endif()
