# The charts' arithmetic on long series: decimating and thinning 1,000,000 points, and an
# automatic histogram of 100,000 values, with the allocations each makes.
tarvolen_bench(vorla_ui_plot_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/plot_bench.cpp
          ${PROJECT_SOURCE_DIR}/vorla-ui/tests/allocation_count.cpp LIBS vorla_ui)
