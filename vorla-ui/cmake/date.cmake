# The calendar date: validity, day counts and calendar arithmetic.
find_package(fmt REQUIRED)

list(APPEND VORLA_UI_SOURCES date/date.cpp)
list(APPEND VORLA_UI_PRIVATE_LIBS fmt::fmt)
list(APPEND VORLA_UI_TEST_SOURCES tests/date_test.cpp)
