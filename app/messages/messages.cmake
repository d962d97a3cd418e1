# The app's messages, the pages' actions they carry and their bindings to widgets.
target_sources(app PRIVATE messages/app_bindings.cpp messages/replay_control.cpp)
target_link_libraries(app PUBLIC analysis storage vorla_ui)
