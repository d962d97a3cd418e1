# Shared build rules for every module.

option(TARVOLEN_LLD "Link with lld (faster than ld.bfd on large test executables)" OFF)
option(TARVOLEN_UNITY "Compile each library's and test executable's sources in batches of eight" OFF)
option(TARVOLEN_TEST_BATCHES
       "Also register each test executable as batches of its tests, one process each (label batch)" OFF)

option(TARVOLEN_CCACHE "Compile through ccache when it is installed" ON)
if(TARVOLEN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(TARVOLEN_CCACHE_PATH ccache)
  if(TARVOLEN_CCACHE_PATH)
    # See cached_compile.sh; debug info names the checkout "." so that objects do not depend
    # on where it is.
    set(TARVOLEN_COMPILER_LAUNCHER /bin/sh ${CMAKE_SOURCE_DIR}/cmake/cached_compile.sh
        ${TARVOLEN_CCACHE_PATH} ${CMAKE_SOURCE_DIR})
    set(CMAKE_C_COMPILER_LAUNCHER ${TARVOLEN_COMPILER_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${TARVOLEN_COMPILER_LAUNCHER})
    add_compile_options(-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=.)
  endif()
endif()

add_library(tarvolen_warnings INTERFACE)
target_compile_options(tarvolen_warnings INTERFACE -Wall -Wextra $<$<BOOL:${TARVOLEN_WERROR}>:-Werror>)
# GCC 12 at -O3 reports uninitialised and overlapping copies inside libstdc++'s own variant,
# vector and string code (its known false positives); the sanitized build keeps both checks.
target_compile_options(tarvolen_warnings INTERFACE
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:Release>>:-Wno-maybe-uninitialized -Wno-restrict>)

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
  add_custom_target(fuzzers ALL)
endif()

if(TARVOLEN_LLD)
  # Debian installs lld-16 as ld.lld in LLVM's own folder; clang looks there by itself, gcc
  # is pointed at it with -B.
  find_program(TARVOLEN_LLD_PATH ld.lld HINTS /usr/lib/llvm-16/bin REQUIRED)
  get_filename_component(lld_dir ${TARVOLEN_LLD_PATH} DIRECTORY)
  add_link_options(-fuse-ld=lld)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_link_options(-B${lld_dir}/)
  endif()
endif()

# tarvolen_module(<target> SOURCES ... [ALONE ...] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One static library per module folder. Headers sit beside their sources and are
# included as "<module-folder>/<file>.hpp" from the repository root.
#
# With TARVOLEN_UNITY (the ci preset) the library's sources are compiled in batches of eight,
# as the tests' are, which halves the compiler's work on the many small sources.
# So two sources of a module never give different things one name in an unnamed namespace:
# a rule both need lives once in a header. ALONE sources are compiled each on its own: those
# that include Xlib (whose macros, None among them, would reach the sources after them) and
# coroutine sources, where GCC 12 with eight files in view reports false mismatches of a
# frame's allocation and release.
function(tarvolen_module target)
  cmake_parse_arguments(arg "" "" "SOURCES;ALONE;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set_source_files_properties(${arg_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  add_library(${target} STATIC ${arg_SOURCES} ${arg_ALONE})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${arg_PUBLIC_LIBS} PRIVATE tarvolen_warnings ${arg_PRIVATE_LIBS})
  set_target_properties(${target} PROPERTIES TARVOLEN_MODULE ON)
  if(TARVOLEN_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # In a batch every source but the batch file counts as a header to GCC, which then
    # reports each class of a source that holds a type of that source's unnamed namespace.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# tarvolen_tests(<target> SOURCES ... [ALONE ...] LIBS ... [FILTER <gtest filter>]
#                [ENVIRONMENT VAR=value ...])
# One GoogleTest executable per module, registered test by test with CTest. FILTER limits
# which tests are registered, for a module that runs some tests by a command of its own
# (say, under Xvfb). ENVIRONMENT is set for every registered test. ALONE sources are compiled
# each on its own even where the others are compiled in batches (TARVOLEN_UNITY): a source
# that replaces the global operator new, say, whose replacements the compiler must not see
# beside the calls it checks.
#
# GoogleTest, GoogleMock and the standard headers the tests use come precompiled, once for
# all test executables (-DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns it off).
#
# With TARVOLEN_TEST_BATCHES (the ci preset) the executable is also registered as batches,
# labelled batch: GoogleTest's sharding splits the same tests (FILTER and ENVIRONMENT
# included) into one batch per three test sources, each batch one process. A process under
# AddressSanitizer costs a fixed start and LeakSanitizer's scan at exit, which outweigh
# most tests; `ctest --preset ci` runs the batches, while the single tests stay for
# `ctest -R <name>` (labelled single).
function(tarvolen_tests target)
  if(NOT TARVOLEN_TESTS OR TARVOLEN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(arg "" "FILTER" "SOURCES;ALONE;LIBS;ENVIRONMENT" ${ARGN})
  set_source_files_properties(${arg_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  list(APPEND arg_SOURCES ${arg_ALONE})
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LIBS} tarvolen_warnings GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT TARGET tarvolen_test_pch)
    # One precompiled header for every test executable: the headers are the same and a
    # sanitized GoogleMock header is over 100 MB, so each test target reuses this one.
    # _REENTRANT (from SDL2's flags, a no-op under g++'s _GNU_SOURCE) is set on all of
    # them, as a header compiled without it is refused where it is defined.
    file(WRITE ${CMAKE_BINARY_DIR}/tarvolen_test_pch.cpp "")
    add_library(tarvolen_test_pch OBJECT ${CMAKE_BINARY_DIR}/tarvolen_test_pch.cpp)
    target_link_libraries(tarvolen_test_pch PRIVATE tarvolen_warnings GTest::gtest GTest::gmock)
    target_compile_definitions(tarvolen_test_pch PRIVATE _REENTRANT)
    target_precompile_headers(tarvolen_test_pch PRIVATE
      <gmock/gmock.h> <gtest/gtest.h>
      <algorithm> <array> <cmath> <cstddef> <cstdint> <expected> <functional> <limits> <memory>
      <optional> <span> <string> <string_view> <utility> <vector>)
  endif()
  target_precompile_headers(${target} REUSE_FROM tarvolen_test_pch)
  if(TARVOLEN_UNITY)
    # Test sources compiled in batches: the headers' inline code and GoogleTest's templates
    # are compiled once a batch instead of once a file.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # With eight files' code in view, GCC 12 reports its known false positives about
    # uninitialised members inside libstdc++'s variant (as in the release build).
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
  endif()
  target_compile_definitions(${target} PRIVATE _REENTRANT)
  set(filter)
  if(arg_FILTER)
    set(filter TEST_FILTER ${arg_FILTER})
  endif()
  set(labels)
  if(TARVOLEN_TEST_BATCHES)
    set(labels PROPERTIES LABELS single)
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${filter} ${labels}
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
  if(TARVOLEN_TEST_BATCHES)
    list(FILTER arg_SOURCES INCLUDE REGEX "\\.cpp$")
    list(LENGTH arg_SOURCES source_count)
    math(EXPR batches "(${source_count} + 2) / 3")
    set(batch_filter)
    if(arg_FILTER)
      set(batch_filter --gtest_filter=${arg_FILTER})
    endif()
    foreach(index RANGE 1 ${batches})
      math(EXPR shard "${index} - 1")
      set(name ${target}/batch_${index}_of_${batches})
      add_test(NAME ${name} COMMAND ${target} ${batch_filter}
               WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
      set_tests_properties(${name} PROPERTIES LABELS batch ENVIRONMENT
          "GTEST_TOTAL_SHARDS=${batches};GTEST_SHARD_INDEX=${shard};${arg_ENVIRONMENT}")
    endforeach()
  endif()
endfunction()

# tarvolen_keep_libraries_loaded(<target>)
# For a test executable that opens GL contexts on a display (and the sanitized program the
# end-to-end tests run): it never unloads a library, so the blocks a GL driver keeps stay
# reachable at exit (see keep_libraries_loaded.cpp).
function(tarvolen_keep_libraries_loaded target)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/vorla-render/tests/keep_libraries_loaded.cpp)
  target_link_options(${target} PRIVATE -Wl,--export-dynamic-symbol=dlclose)
endfunction()

# tarvolen_fuzz_library(<target> SOURCES ... [LIBS ...] [INCLUDE_DIRS ...])
# The few sources of a module that its fuzzers reach, as a small static library of the fuzz
# build only. Fuzzers link these, never the module libraries: all a fuzzer links is compiled
# with the fuzzing and sanitizer instrumentation, and a module library would compile the
# whole module, and the modules it uses, for a handful of files. LIBS are other fuzz
# libraries and outside libraries; sources are relative to the calling folder; INCLUDE_DIRS
# are further folders the sources include from (say, a module's generated headers). List
# what the fuzzed code calls, and what that calls, until the fuzzers link.
function(tarvolen_fuzz_library target)
  if(NOT TARVOLEN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS;INCLUDE_DIRS" ${ARGN})
  tarvolen_refuse_module_libraries(${target} ${arg_LIBS})
  add_library(${target} STATIC ${arg_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} PRIVATE ${arg_INCLUDE_DIRS})
  target_link_libraries(${target} PUBLIC ${arg_LIBS} PRIVATE tarvolen_warnings)
endfunction()

# tarvolen_fuzzer(<target> SOURCE <file> SEEDS <folder> LIBS ... [SECONDS <n>])
# A libFuzzer target, built only in the fuzz preset; CTest runs it for SECONDS (20 by
# default), starting from the seed corpus in SEEDS (a folder beside the target, relative to
# the calling folder, that must hold at least one input). What a run finds is kept in
# <target>-corpus/ in the build folder and read again by the next run; the seeds are never
# written. LIBS are fuzz libraries (see tarvolen_fuzz_library) and outside libraries.
#
# In <module>/fuzz/CMakeLists.txt:
#   tarvolen_fuzz_library(smartcube_fuzz_code
#     SOURCES ../gan_cipher.cpp ../gan/gen4_decoder.cpp ...
#     LIBS cube_core_fuzz_code OpenSSL::Crypto)
#   tarvolen_fuzzer(smartcube_fuzz_decoder SOURCE decoder_fuzz.cpp SEEDS seeds/decoder
#                   LIBS smartcube_fuzz_code)
function(tarvolen_fuzzer target)
  if(NOT TARVOLEN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(arg "" "SOURCE;SEEDS;SECONDS" "LIBS" ${ARGN})
  if(NOT arg_SECONDS)
    set(arg_SECONDS 20)
  endif()
  get_filename_component(seeds "${arg_SEEDS}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  file(GLOB seed_files "${seeds}/*")
  if(NOT arg_SEEDS OR NOT seed_files)
    message(FATAL_ERROR "${target} needs a seed corpus: SEEDS names a folder with at least one input")
  endif()
  tarvolen_refuse_module_libraries(${target} ${arg_LIBS})
  add_executable(${target} ${arg_SOURCE})
  target_link_libraries(${target} PRIVATE ${arg_LIBS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${target})
  add_test(NAME ${target}
           COMMAND ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${target}> -DSEEDS=${seeds}
                   -DFOUND=${CMAKE_CURRENT_BINARY_DIR}/${target}-corpus -DSECONDS=${arg_SECONDS}
                   -P ${CMAKE_SOURCE_DIR}/cmake/run_fuzzer.cmake)
endfunction()

# A fuzz target that links a module library (one made by tarvolen_module) would compile
# that module whole; stop at configure time instead.
function(tarvolen_refuse_module_libraries target)
  foreach(library IN LISTS ARGN)
    if(TARGET ${library})
      get_target_property(is_module ${library} TARVOLEN_MODULE)
      if(is_module)
        message(FATAL_ERROR "${target} links the module library ${library}: "
                            "link a tarvolen_fuzz_library of the sources it needs instead")
      endif()
    endif()
  endforeach()
endfunction()
