# Text fields in the layout pass: 200 unchanged fields in a full pass, and typing beside the
# line numbers of a 10,000-line area.
tarvolen_bench(vorla_ui_text_fields_layout_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_fields_layout_bench.cpp
  LIBS vorla_ui)
