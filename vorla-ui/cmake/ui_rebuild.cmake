# The keyed rebuild: the key hash, matching and the end of a rebuild, the update of re-used
# widgets, removal, restyling, popup light dismiss and message bindings, with the seams that
# widget motion and the pending events fill.
list(APPEND VORLA_UI_SOURCES
  sip_hash.cpp
  ui/leaving.cpp
  ui/light_dismiss.cpp
  ui/rebuild_state.cpp
  ui/removal.cpp
  ui/restyle.cpp
  ui/reused_widget.cpp
  ui/style_change.cpp
  ui/style_preparation.cpp
  ui/u64_index.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/keyed_rebuild_test.cpp
  tests/key_hash_test.cpp
  tests/light_dismiss_test.cpp
  tests/message_bindings_test.cpp
  tests/restyle_test.cpp
  tests/reused_widget_test.cpp
  tests/u64_index_test.cpp
  tests/widget_removal_test.cpp)
