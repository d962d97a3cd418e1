# The self-update: release note and versions, HTTPS through libcurl, minisign through
# libsodium, SHA-256 through OpenSSL, the update threads and the installer start.
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)

# Where updates come from. Both empty: the build never looks for updates.
set(TARVOLEN_UPDATE_URL "" CACHE STRING
    "Release server of the self-update, as https://host[:port] without a trailing slash")
set(TARVOLEN_UPDATE_KEY "" CACHE STRING
    "minisign public key of the release notes: the text of the .pub file, both lines")
if(NOT TARVOLEN_UPDATE_URL STREQUAL "" AND NOT TARVOLEN_UPDATE_URL MATCHES "^https://[^/]+$")
  message(FATAL_ERROR "TARVOLEN_UPDATE_URL must look like https://host[:port], got '${TARVOLEN_UPDATE_URL}'")
endif()

# A setting's text as the inside of a C++ string literal.
function(tarvolen_string_literal out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\r" "\\r" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
tarvolen_string_literal(UPDATE_SERVER_LITERAL "${TARVOLEN_UPDATE_URL}")
tarvolen_string_literal(UPDATE_KEY_LITERAL "${TARVOLEN_UPDATE_KEY}")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/update/update_build_settings.hpp.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/app/update/update_build_settings.hpp @ONLY)
target_include_directories(app PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)

target_sources(app PRIVATE
  update/release.cpp update/version.cpp update/minisign.cpp update/sha256.cpp
  update/update_endpoint.cpp update/https_get.cpp update/update_check.cpp
  update/download.cpp update/installer.cpp update/update_stop.cpp update/updater.cpp update/update_state.cpp)
target_link_libraries(app PRIVATE CURL::libcurl OpenSSL::Crypto PkgConfig::SODIUM)
