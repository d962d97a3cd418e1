# The colour picker's bitmap updates after a hue change (the field painted again) and after
# a saturation change (the cached field copied and marked).
tarvolen_bench(vorla_ui_picker_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/picker_bench.cpp LIBS vorla_ui)
