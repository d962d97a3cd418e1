# Hit testing 10,000 rows, with the heap allocations of the loop counted.
tarvolen_bench(vorla_ui_hit_test_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hit_test_bench.cpp
          ${PROJECT_SOURCE_DIR}/vorla-ui/tests/allocation_count.cpp
  LIBS vorla_ui)
