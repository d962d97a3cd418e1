# The building routines every page shares, the step colours and the app's icons.
target_sources(app PRIVATE kit/view_kit.cpp kit/icons.cpp)
target_link_libraries(app PUBLIC vorla_ui)
