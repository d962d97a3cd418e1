// The update threads: one event each, then one wake-up, and silence once the app is gone.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <iterator>

#include "app/tests/update/counting_waker.hpp"
#include "app/tests/update/minisign_tool.hpp"
#include "app/tests/update/raw_server.hpp"
#include "app/tests/update/tls_server.hpp"
#include "app/update/sha256.hpp"
#include "app/update/updater.hpp"

namespace tarvolen {
namespace {

using testing::CountingWaker;
using testing::Response;
using testing::Wakes;

class UpdaterThreads : public ::testing::Test {
  protected:
    UpdaterThreads() {
        endpoint.key = keys.public_key();
        release = Release{"0.2.0", "tarvolen-setup", sha256_hex(installer), installer.size()};
        const std::string note = fmt::format("{{\"version\":\"0.2.0\",\"file\":\"tarvolen-setup\",\"sha256\":\"{}\",\"size\":{}}}",
                                             release.sha256, release.size);
        server.serve("/releases/latest/latest.json", Response::with_body(note));
        server.serve("/releases/latest/latest.json.minisig", Response::with_body(keys.sign(note)));
        server.serve("/releases/latest/tarvolen-setup", Response::with_body(installer));
    }

    Updater make_updater() {
        return Updater(endpoint, temp.path() / "update", ContextHandle(std::make_shared<CountingWaker>(wakes)));
    }

    testing::TlsServer server;
    testing::MinisignKeyPair keys;
    testing::TempFolder temp;
    UpdateEndpoint endpoint = server.endpoint();
    std::string installer = "#!/bin/sh\n";
    Release release;
    std::shared_ptr<Wakes> wakes = std::make_shared<Wakes>();
};

TEST_F(UpdaterThreads, ACheckSendsOneCheckDoneThenWakesOnce) {
    Updater updater = make_updater();
    updater.start_check();
    ASSERT_TRUE(wakes->wait_for(1));
    // The event was sent before the wake-up.
    auto event = updater.try_receive();
    ASSERT_TRUE(event.has_value());
    const CheckResult& result = std::get<CheckDone>(*event).result;
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(**result, release);
    EXPECT_FALSE(updater.try_receive().has_value());
    EXPECT_EQ(wakes->seen(), 1);
}

TEST_F(UpdaterThreads, ADownloadSendsTheStoredPath) {
    Updater updater = make_updater();
    updater.start_download(release);
    ASSERT_TRUE(wakes->wait_for(1));
    auto event = updater.try_receive();
    ASSERT_TRUE(event.has_value());
    const DownloadResult& result = std::get<DownloadDone>(*event).result;
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(*result, temp.path() / "update" / "tarvolen-setup");
    EXPECT_EQ(testing::read_file(*result), installer);
}

TEST_F(UpdaterThreads, AFailureIsOneEventToo) {
    Updater updater = make_updater();
    Release missing = release;
    missing.file = "missing";
    updater.start_download(missing);
    updater.start_check();
    ASSERT_TRUE(wakes->wait_for(2));
    int checks = 0;
    int downloads = 0;
    while (auto event = updater.try_receive()) {
        if (auto* done = std::get_if<DownloadDone>(&*event)) {
            ++downloads;
            EXPECT_EQ(done->result.error(),
                      server.origin() + "/releases/latest/missing: The requested URL returned error: 404");
        } else {
            ++checks;
        }
    }
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(downloads, 1);
}

// A check whose step cannot be stopped (here reading a certificate store of 5 MB, as a
// slow machine reads the system's) is waited for, however long the step takes: the updater
// never leaves it running into the process's exit.
TEST_F(UpdaterThreads, GoingWaitsForAStepThatNoStopReaches) {
    std::ifstream bundle("/etc/ssl/certs/ca-certificates.crt", std::ios::binary);
    const std::string system_store{std::istreambuf_iterator<char>(bundle), {}};
    ASSERT_FALSE(system_store.empty());
    UpdateEndpoint slow = endpoint;
    while (slow.extra_ca.size() < 5'000'000) slow.extra_ca += system_store;
    auto waker = std::make_shared<CountingWaker>(wakes, true);
    const std::weak_ptr<CountingWaker> thread_context = waker;
    {
        Updater updater(slow, temp.path() / "update", ContextHandle(std::move(waker)));
        updater.start_check();
        ASSERT_TRUE(server.wait_for_connections(1));
    }
    EXPECT_TRUE(thread_context.expired()) << "the check thread still runs";
}

// When the app ends, each update thread ends before the updater is gone, whatever the
// server does (the endpoint's own time limits are far off): no thread runs into the
// process's exit, where the TLS library's clean-up frees what a transfer still uses. The
// thread's last event still finds the receiver, and its wake-up an event loop that ended.
TEST_F(UpdaterThreads, GoingEndsEveryThreadWhateverTheServerDoes) {
    enum class Server { never_answers, stops_in_the_handshake, holds_the_body };
    struct Case {
        const char* what;
        Server server;
        bool download;
    };
    const Case cases[] = {
        {"a listener that never answers, a check", Server::never_answers, false},
        {"a listener that never answers, a download", Server::never_answers, true},
        {"a handshake stopped half-way", Server::stops_in_the_handshake, false},
        {"a body held back", Server::holds_the_body, false},
    };
    for (const Case& c : cases) {
        auto gate = std::make_shared<testing::Gate>();
        server.serve("/releases/latest/latest.json", Response::held("{}", gate));
        auto waker = std::make_shared<CountingWaker>(wakes, true);
        const std::weak_ptr<CountingWaker> thread_context = waker;
        {
            testing::RawServer raw;
            UpdateEndpoint to = c.server == Server::holds_the_body ? endpoint : raw.endpoint();
            Updater updater(to, temp.path() / "update", ContextHandle(std::move(waker)));
            c.download ? updater.start_download(release) : updater.start_check();
            if (c.server == Server::holds_the_body) {
                ASSERT_TRUE(server.wait_for_request("/releases/latest/latest.json")) << c.what;
            } else {
                const std::optional<int> connection = raw.accept_connection();
                ASSERT_TRUE(connection.has_value()) << c.what;
                if (c.server == Server::stops_in_the_handshake) {
                    ASSERT_TRUE(raw.read_client_hello(*connection)) << c.what;
                    ASSERT_TRUE(raw.send_half_a_server_hello(*connection)) << c.what;
                }
            }
        }
        EXPECT_TRUE(thread_context.expired()) << c.what << ": the update thread still runs";
        gate->release();
    }
    EXPECT_EQ(wakes->seen(), 4);
}

}  // namespace
}  // namespace tarvolen
