# A recorded keystroke in a large rope with a full edit log, and typing at 100 carets, with
# the bytes one keystroke allocates counted.
tarvolen_bench(vorla_ui_typing_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/typing_bench.cpp
          ${PROJECT_SOURCE_DIR}/vorla-ui/tests/allocation_count.cpp LIBS vorla_ui)
