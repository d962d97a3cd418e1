# The text measure: a keystroke in a text area of 10,000 paragraphs, and a full pass over
# 1,000 unchanged labels.
tarvolen_bench(vorla_ui_text_measure_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_measure_bench.cpp LIBS vorla_ui)
