# Text view geometry over a 10,000-line text (caret rect, offset at a point, the offset a
# line down) without shaping, and folds following one edit.
tarvolen_bench(vorla_ui_text_views_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_views_bench.cpp
  LIBS vorla_ui)
