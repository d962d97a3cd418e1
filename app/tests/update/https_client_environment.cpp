// libcurl is started once for the whole test run, as main does for the program, and no proxy
// of the machine's environment stands between the tests and their loopback server.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/update/https_get.hpp"

namespace tarvolen {
namespace {

struct HttpsClientEnvironment final : ::testing::Environment {
    void SetUp() override {
        for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) ::unsetenv(name);
        init_https_client();
    }
};

[[maybe_unused]] const auto* environment = ::testing::AddGlobalTestEnvironment(new HttpsClientEnvironment);

}  // namespace
}  // namespace tarvolen
