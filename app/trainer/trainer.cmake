# The Trainer page's state: options, case selection, attempts and what is stored.
target_sources(app PRIVATE trainer/trainer_page.cpp trainer/trainer_attempts.cpp)
target_link_libraries(app PUBLIC trainer analysis storage vorla_ui)
# The side column and the case view with its attempts chart.
target_sources(app PRIVATE trainer/cases_panel.cpp trainer/case_view.cpp trainer/case_attempts_chart.cpp
               trainer/case_picture.cpp)
