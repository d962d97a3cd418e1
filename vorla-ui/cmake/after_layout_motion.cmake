# After-layout motion: scroll links, reveals and noted heights, anchored popup placement
# and the frame upkeep's tooltip.
list(APPEND VORLA_UI_SOURCES
  ui/anchor.cpp
  ui/scroll_links.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/anchor_test.cpp
  tests/tooltip_test.cpp
  tests/scroll_links_test.cpp
  tests/reveal_test.cpp
  tests/input_upkeep_test.cpp)
