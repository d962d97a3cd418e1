# The Play page's side panel and the latest turns it lists.
target_sources(app PRIVATE play/play_page.cpp)
target_link_libraries(app PUBLIC vorla_ui)
