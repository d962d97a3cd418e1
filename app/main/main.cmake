# The app's messages and their bindings, and the building routines every page shares.
target_sources(app PRIVATE main/app_bindings.cpp main/view_kit.cpp main/icons.cpp)
