# Typing and undo: typing with bracket pairing, received and pasted text, the undo history,
# keyboard handling of the editing actions, and focus with Tab order.
list(APPEND VORLA_UI_SOURCES
  ui/history.cpp
  ui/key_handling.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/focus_order_test.cpp
  tests/history_test.cpp
  tests/key_handling_test.cpp
  tests/typing_test.cpp)
