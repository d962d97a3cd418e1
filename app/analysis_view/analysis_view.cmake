# The Analysis page: the replay of a stored solve, its panel and the steps table.
target_sources(app PRIVATE
  analysis_view/replay.cpp analysis_view/analysis_view.cpp
  analysis_view/transport_icons.cpp analysis_view/replay_panel.cpp analysis_view/steps_table.cpp)
target_link_libraries(app PUBLIC analysis storage vorla_ui)
