# Scrolling: extents and offsets of scroll containers and self-scrolling text, the wheel's
# route along the scroll chain, scroll bars with their thumbs and fading and the strips they
# take, scrolling into view, smooth scrolls and the rubber-band overscroll with
# pull-to-refresh.
list(APPEND VORLA_UI_SOURCES
  ui/bar_strips.cpp
  ui/overscroll.cpp
  ui/scroll.cpp
  ui/scroll_bars.cpp
  ui/smooth_scroll.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/scroll_test.cpp
  tests/scroll_bars_test.cpp
  tests/overscroll_test.cpp)
