# The Trainer page's state: options, case selection, attempts and what is stored.
target_sources(app PRIVATE trainer/trainer_page.cpp trainer/trainer_attempts.cpp)
target_link_libraries(app PUBLIC trainer analysis storage vorla_ui)
