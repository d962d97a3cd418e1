// The update threads: one event each, then one wake-up, and silence once the app is gone.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "app/tests/update/counting_waker.hpp"
#include "app/tests/update/minisign_tool.hpp"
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

TEST_F(UpdaterThreads, AThreadOutlivingTheAppStaysSilent) {
    auto gate = std::make_shared<testing::Gate>();
    server.serve("/releases/latest/latest.json", Response::held("{}", gate));
    {
        Updater updater(endpoint, temp.path() / "update",
                        ContextHandle(std::make_shared<CountingWaker>(wakes, true)));
        updater.start_check();
        ASSERT_TRUE(server.wait_for_request("/releases/latest/latest.json"));
    }
    gate->release();
    // The send finds no receiver and the wake-up an ended app; neither is an error.
    EXPECT_TRUE(wakes->wait_for(1));
}

// At exit the request in flight gives up and its thread ends before the updater is gone, so
// the process never exits under a transfer.
TEST_F(UpdaterThreads, GoingStopsTheRequestInFlightAndWaitsForItsThread) {
    auto gate = std::make_shared<testing::Gate>();
    server.serve("/releases/latest/latest.json", Response::held("{}", gate));
    auto waker = std::make_shared<CountingWaker>(wakes, true);
    const std::weak_ptr<CountingWaker> thread_context = waker;
    {
        Updater updater(endpoint, temp.path() / "update", ContextHandle(std::move(waker)));
        updater.start_check();
        ASSERT_TRUE(server.wait_for_request("/releases/latest/latest.json"));
    }
    EXPECT_TRUE(thread_context.expired()) << "the check thread still runs";
    EXPECT_EQ(wakes->seen(), 1);
    gate->release();
}

}  // namespace
}  // namespace tarvolen
