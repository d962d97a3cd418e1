# Motion: springs and timed motions (anim/), animated values in widget slots, property
# transitions, child moves, appear motion and leaving widgets (ui/).
find_package(fmt REQUIRED)
list(APPEND VORLA_UI_SOURCES
  anim/animation.cpp
  ui/animated_value.cpp)
list(APPEND VORLA_UI_PRIVATE_LIBS fmt::fmt)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/animation_test.cpp
  tests/animated_value_test.cpp)
