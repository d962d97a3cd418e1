// Requests against the in-process HTTPS server on 127.0.0.1.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <future>

#include "app/tests/update/minisign_tool.hpp"
#include "app/tests/update/raw_server.hpp"
#include "app/tests/update/tls_server.hpp"
#include "app/update/https_get.hpp"
#include "app/update/update_check.hpp"
#include "app/update/update_endpoint.hpp"

namespace tarvolen {
namespace {

using testing::Response;
using testing::TlsServer;

constexpr const char* note_path = "/releases/latest/latest.json";

class HttpsGet : public ::testing::Test {
  protected:
    // Reads the endpoint as it stands at the call, so a test changes its key, authority, base or
    // timeout first and then calls this.
    std::expected<std::string, std::string> get(std::uint64_t limit = 65'536) {
        return https_get(endpoint, "latest.json", limit, TimeLimit::Note);
    }

    // The address that errors must begin with. It is built from the server's own origin, so a test
    // that replaces endpoint.base has to build its own prefix.
    std::string address() const { return server.origin() + note_path; }

    TlsServer server;
    // Must stay below the server: members are initialised in the order of declaration, and this
    // one calls into it.
    UpdateEndpoint endpoint = server.endpoint();
};

TEST_F(HttpsGet, ReadsTheBodyUpToTheLimitPlainOrChunked) {
    struct Case {
        std::size_t size;
        bool chunked;
        bool read;
    };
    // The limit is inclusive: 65,536 bytes pass and one more fails. Both ways of sending are tried
    // because a chunked answer does not announce its length, so the excess shows only while
    // reading. The last case makes an empty body a success rather than an error.
    for (const Case& c : {Case{65'536, false, true}, {65'537, false, false}, {65'536, true, true},
                          {65'537, true, false}, {0, false, true}}) {
        const std::string body(c.size, 'n');
        server.serve(note_path, Response::with_body(body, c.chunked));
        auto got = get();
        if (c.read) {
            ASSERT_TRUE(got) << c.size << ": " << got.error();
            EXPECT_EQ(*got, body);
        } else {
            ASSERT_FALSE(got) << c.size;
            EXPECT_EQ(got.error(), address() + ": the answer is longer than 65536 bytes");
        }
    }
    // A limit of zero takes only an empty body.
    server.serve(note_path, Response::with_body("x", true));
    // One byte is already too long here, so zero is a real limit and does not mean "unlimited".
    EXPECT_EQ(get(0).error(), address() + ": the answer is longer than 0 bytes");
}

TEST_F(HttpsGet, FailsWithTheAddressFirst) {
    const std::string prefix = address() + ": ";
    const std::string other = "/releases/latest/other";
    // The target of the redirect at the end of the test, on the same server and so reached over
    // https.
    server.serve(other, Response::with_body("moved"));
    struct Case {
        const char* what;
        Response response;
        std::string error;  // after the prefix; empty: libcurl's own words
    };
    for (const Case& c : {
             Case{"a missing file", Response::with_status(404), "The requested URL returned error: 404"},
             {"a server error", Response::with_status(503), "The requested URL returned error: 503"},
             {"a final redirect status", Response::with_status(304), "the server answered with status 304"},
             {"a redirect to http", Response::with_status(302, "http://127.0.0.1:1/x"), ""},
             {"a redirect loop", Response::with_status(302, note_path), ""},
         }) {
        server.serve(note_path, c.response);
        auto got = get();
        ASSERT_FALSE(got) << c.what;
        // The prefix is the address first asked for, also when the failure comes after a redirect:
        // the http case does not begin with the address it was sent to.
        EXPECT_TRUE(got.error().starts_with(prefix)) << c.what << ": " << got.error();
        if (!c.error.empty()) {
            EXPECT_EQ(got.error(), prefix + c.error) << c.what;
        }
    }
    // An https redirect is followed.
    server.serve(note_path, Response::with_status(302, other));
    EXPECT_EQ(get().value(), "moved");
}

TEST_F(HttpsGet, TrustsOnlyVerifiedCertificates) {
    server.serve(note_path, Response::with_body("note"));
    // Without the test authority the client has no root that vouches for the server's certificate,
    // so the request fails although the note is there.
    endpoint.extra_ca.clear();
    auto got = get();
    ASSERT_FALSE(got);
    EXPECT_TRUE(got.error().starts_with(address() + ": SSL certificate problem")) << got.error();
    // The right certificate for another name than the address's host.
    endpoint.extra_ca = server.authority_pem();
    // Only the host name changes; the port stays, so the same server answers. The search runs from
    // the end because the origin has an earlier colon after "https". The errors must now begin
    // with this new base instead of address().
    endpoint.base = fmt::format("https://localhost:{}/releases/latest",
                                server.origin().substr(server.origin().rfind(':') + 1));
    got = get();
    ASSERT_FALSE(got);
    EXPECT_TRUE(got.error().starts_with(endpoint.base + "/latest.json: ")) << got.error();
}

TEST_F(HttpsGet, GivesUpOnAStalledServer) {
    server.serve(note_path, Response::stalled());
    // Set well below what a person would wait, so that the test ends soon; the stalled answer
    // itself would never complete the request.
    endpoint.note_timeout = std::chrono::milliseconds(200);
    auto got = get();
    ASSERT_FALSE(got);
    EXPECT_TRUE(got.error().starts_with(address() + ": Operation timed out")) << got.error();
}

// A server that answers the TLS hello with plain text fails at once, with the address first.
TEST(HttpsGetRaw, AServerThatSendsGarbageFailsWithTheAddressFirst) {
    // Declared first, so that a failed assertion closes the server before waiting for it.
    std::future<std::expected<std::string, std::string>> got;
    testing::RawServer raw;
    // The request runs on its own thread because this one plays the server, and neither side could
    // go on if they shared one. The endpoint is copied into the lambda, so the thread holds no
    // reference to the server object.
    got = std::async(std::launch::async, [endpoint = raw.endpoint()] {
        return https_get(endpoint, "latest.json", 65'536, TimeLimit::Note);
    });
    const std::optional<int> connection = raw.accept_connection();
    ASSERT_TRUE(connection.has_value());
    // The hello is read before the answer goes out, so the client meets the plain text while it
    // waits for the server's half of the handshake.
    ASSERT_TRUE(raw.read_client_hello(*connection));
    ASSERT_TRUE(raw.send(*connection, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nnote"));
    const auto result = got.get();
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().starts_with(raw.origin() + note_path + ": ")) << result.error();
}

TEST(HttpsGetOffline, ABuildWithoutServerFailsAtOnce) {
    // An endpoint left at its defaults stands for a build without a server; the error has no
    // address in front, as there is none to name.
    EXPECT_EQ(https_get(UpdateEndpoint{}, "latest.json", 65'536, TimeLimit::Note).error(),
              "this build names no update server");
    EXPECT_EQ(fetch_release(UpdateEndpoint{}).error(), "this build names no update server");
}

TEST_F(HttpsGet, FetchReleaseReadsTheSignedNoteFromTheServer) {
    const testing::MinisignKeyPair keys;
    // The note is signed with a key pair made for this test, so the endpoint has to carry its
    // public half before a release can be accepted.
    endpoint.key = keys.public_key();
    const std::string text = fmt::format(
        "{{\"version\":\"0.3.1\",\"file\":\"tarvolen-0.3.1\",\"sha256\":\"{}\",\"size\":7}}", std::string(64, 'f'));
    server.serve(note_path, Response::with_body(text));
    // The note alone is not enough: with no signature served yet, the error names the address of
    // the signature, not that of the note.
    EXPECT_EQ(fetch_release(endpoint).error(), server.origin() + "/releases/latest/latest.json.minisig: "
                                                                 "The requested URL returned error: 404");
    // The signature covers the same string that was served above; a change to one without the
    // other would make them disagree.
    server.serve("/releases/latest/latest.json.minisig", Response::with_body(keys.sign(text)));
    auto result = fetch_release(endpoint);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(**result, (Release{"0.3.1", "tarvolen-0.3.1", std::string(64, 'f'), 7}));
}

}  // namespace
}  // namespace tarvolen
