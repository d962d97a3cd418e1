/*
 * Builds request addresses and the endpoint that the build settings describe.
 */
#include "app/update/update_endpoint.hpp"

#include "app/update/update_build_settings.hpp"

namespace tarvolen {

std::string UpdateEndpoint::address(std::string_view name) const {
    std::string address = base;
    address += '/';
    address += name;
    return address;
}

UpdateEndpoint built_in_update_endpoint() {
    UpdateEndpoint endpoint;
    // Without a server the base stays empty, which https_get refuses before any request; a bare
    // "/releases/latest" would get past that test.
    if (!build_settings::update_server.empty()) {
        endpoint.base = std::string(build_settings::update_server) + "/releases/latest";
    }
    endpoint.key = build_settings::update_key;
    return endpoint;
}

}  // namespace tarvolen
