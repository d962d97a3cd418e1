tarvolen_bench(vorla_ui_field_text_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/field_text_bench.cpp
          ${PROJECT_SOURCE_DIR}/vorla-ui/tests/allocation_count.cpp LIBS vorla_ui)
