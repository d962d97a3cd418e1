# The locale: month and weekday names, separators and date order; writing and reading
# dates and numbers.
find_package(fmt REQUIRED)

list(APPEND VORLA_UI_SOURCES locale.cpp)
list(APPEND VORLA_UI_PRIVATE_LIBS fmt::fmt)
list(APPEND VORLA_UI_TEST_SOURCES tests/locale_test.cpp)
