# Shared build rules for every module.

add_library(tarvolen_warnings INTERFACE)
target_compile_options(tarvolen_warnings INTERFACE -Wall -Wextra $<$<BOOL:${TARVOLEN_WERROR}>:-Werror>)

if(TARVOLEN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(TARVOLEN_FUZZ)
  # libstdc++ 12 hides std::expected unless the compiler claims C++20 concepts in full;
  # clang 16 implements what <expected> uses but still reports the older value.
  add_compile_options(-U__cpp_concepts -D__cpp_concepts=202002L -Wno-builtin-macro-redefined
                      -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(fuzzers)
endif()

# tarvolen_module(<target> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One static library per module folder. Headers sit beside their sources and are
# included as "<module-folder>/<file>.hpp" from the repository root.
function(tarvolen_module target)
  cmake_parse_arguments(arg "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${target} STATIC ${arg_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${arg_PUBLIC_LIBS} PRIVATE tarvolen_warnings ${arg_PRIVATE_LIBS})
endfunction()

# tarvolen_tests(<target> SOURCES ... LIBS ... [FILTER <gtest filter>] [ENVIRONMENT VAR=value ...])
# One GoogleTest executable per module, registered test by test with CTest. FILTER limits
# which tests are registered, for a module that runs some tests by a command of its own
# (say, under Xvfb). ENVIRONMENT is set for every registered test.
function(tarvolen_tests target)
  if(NOT TARVOLEN_TESTS OR TARVOLEN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(arg "" "FILTER" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LIBS} tarvolen_warnings GTest::gtest GTest::gmock GTest::gtest_main)
  set(filter)
  if(arg_FILTER)
    set(filter TEST_FILTER ${arg_FILTER})
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${filter}
                       WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  if(arg_ENVIRONMENT)
    # gtest_discover_tests flattens list-valued properties, so the environment is set on the
    # discovered tests by a file that CTest includes after the discovery's own.
    set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
    file(WRITE ${environment_file}
         "if(DEFINED ${target}_TESTS)\n"
         "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT \"${arg_ENVIRONMENT}\")\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
  endif()
endfunction()

# tarvolen_fuzzer(<target> SOURCE <file> LIBS ...)
# A libFuzzer target, built only in the fuzz preset; CTest runs it for a bounded time.
function(tarvolen_fuzzer target)
  if(NOT TARVOLEN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(arg "" "SOURCE;SECONDS" "LIBS" ${ARGN})
  if(NOT arg_SECONDS)
    set(arg_SECONDS 20)
  endif()
  add_executable(${target} ${arg_SOURCE})
  target_link_libraries(${target} PRIVATE ${arg_LIBS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${target})
  add_test(NAME ${target} COMMAND ${target} -max_total_time=${arg_SECONDS} -rss_limit_mb=2048)
endfunction()
