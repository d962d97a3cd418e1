# Widget building: a fresh Ui filled with 10,000 labels.
tarvolen_bench(vorla_ui_widget_building_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/widget_building_bench.cpp LIBS vorla_ui)
