# The dead-stack wipe after the Ui's entry points while a password field lives: its cost on a
# key and a paint, and how deep the entry points go on the deepest tree the tests build.
tarvolen_bench(vorla_ui_dead_stack_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/dead_stack_bench.cpp
               ${PROJECT_SOURCE_DIR}/vorla-ui/tests/stack_depth.cpp LIBS vorla_ui)
