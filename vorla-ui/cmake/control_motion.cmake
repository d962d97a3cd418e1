# Control motion and theme changes: the hover and press amounts the frame upkeep moves, the
# control tint, the panel, check box, switch and slider painters with the image tint, the
# sliding selection's items, and Ui::set_theme with the theme in force for a widget.
list(APPEND VORLA_UI_SOURCES
  ui/control_motion.cpp
  ui/control_painters.cpp
  ui/control_tint.cpp
  ui/sliding_indicator.cpp
  ui/theme_change.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/control_motion_test.cpp
  tests/control_painters_test.cpp
  tests/frame_upkeep_test.cpp
  tests/theme_change_test.cpp)
