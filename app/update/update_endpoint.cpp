#include "app/update/update_endpoint.hpp"

#include "app/update/update_build_settings.hpp"

namespace tarvolen {

std::string UpdateEndpoint::address(std::string_view name) const {
    std::string address = server;
    address += "/releases/latest/";
    address += name;
    return address;
}

UpdateEndpoint built_in_update_endpoint() {
    UpdateEndpoint endpoint;
    endpoint.server = build_settings::update_server;
    endpoint.key = build_settings::update_key;
    return endpoint;
}

}  // namespace tarvolen
