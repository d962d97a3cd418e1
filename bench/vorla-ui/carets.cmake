# Extra carets carried through the edit log, and the occurrence search over a large rope
# with its heap allocations counted.
tarvolen_bench(vorla_ui_carets_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/carets_bench.cpp
          ${PROJECT_SOURCE_DIR}/vorla-ui/tests/allocation_count.cpp
  LIBS vorla_ui)
