// No proxy of the machine's environment stands between the tests and their loopback server.
// libcurl is started by the program's own start (run_program), which the tests check, and
// otherwise starts itself on the first request.
#include <gtest/gtest.h>

#include <cstdlib>


namespace tarvolen {
namespace {

struct HttpsClientEnvironment final : ::testing::Environment {
    void SetUp() override {
        for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) ::unsetenv(name);
    }
};

[[maybe_unused]] const auto* environment = ::testing::AddGlobalTestEnvironment(new HttpsClientEnvironment);

}  // namespace
}  // namespace tarvolen
