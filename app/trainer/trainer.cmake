# The Trainer page's state: options, case selection, attempts and what is stored.
target_sources(app PRIVATE trainer/trainer_page.cpp trainer/trainer_attempts.cpp)
target_link_libraries(app PUBLIC trainer analysis storage vorla_ui)
# The Trainer page's main area: the drill run view with its clock, the recognition quiz and
# the case selection.
target_sources(app PRIVATE trainer/trainer_clock.cpp trainer/drill_run_view.cpp
                           trainer/skip_icon.cpp trainer/quiz_view.cpp
                           trainer/case_selection_view.cpp trainer/case_picture.cpp)
# The side column and the case view with its attempts chart.
target_sources(app PRIVATE trainer/cases_panel.cpp trainer/quiz_summary.cpp trainer/drill_summary.cpp
                           trainer/case_view.cpp trainer/case_attempts_chart.cpp)
