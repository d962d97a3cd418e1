#include "app/update/https_get.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <atomic>
#include <memory>

#include "app/update/update_endpoint.hpp"
#include "cube-core/invariant.hpp"

namespace tarvolen {

namespace {

struct Body {
    std::string bytes;
    std::uint64_t limit = 0;
    bool too_long = false;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& body = *static_cast<Body*>(user);
    const std::size_t length = size * count;
    if (length > body.limit - body.bytes.size()) {
        body.too_long = true;
        return CURL_WRITEFUNC_ERROR;
    }
    body.bytes.append(data, length);
    return length;
}

// libcurl asks this at least once a second, also while it connects or waits.
int keep_going(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* stop = static_cast<const std::atomic<bool>*>(user);
    return stop->load(std::memory_order_relaxed) ? 1 : 0;
}

struct EasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

}  // namespace

namespace {
std::atomic<bool> started{false};
}  // namespace

void init_https_client() {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) broken_invariant("libcurl starts");
    started = true;
}

bool https_client_started() { return started; }

std::expected<std::string, std::string> https_get(const UpdateEndpoint& endpoint,
                                                  std::string_view name, std::uint64_t limit,
                                                  TimeLimit time_limit) {
    if (endpoint.base.empty()) return std::unexpected(std::string("this build names no update server"));
    const std::string address = endpoint.address(name);
    auto failed = [&](std::string_view why) { return std::unexpected(fmt::format("{}: {}", address, why)); };

    if (endpoint.stop && endpoint.stop->load()) return failed("the app is closing");

    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) return failed("the HTTPS client could not start");
    CURL* easy = curl.get();
    char error[CURL_ERROR_SIZE] = {};
    Body body{{}, limit, false};

    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(endpoint.connect_timeout.count()));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(endpoint.stall_timeout.count()));
    if (time_limit == TimeLimit::Note) {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(endpoint.note_timeout.count()));
    }
    // A declared length over the limit fails before the body comes; 0 would mean no limit.
    if (limit > 0) curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
    // The blob takes the place of the bundle file; the system's store stays in force through
    // the certificate folder that libcurl is built with.
    curl_blob ca{const_cast<char*>(endpoint.extra_ca.data()), endpoint.extra_ca.size(), CURL_BLOB_COPY};
    if (!endpoint.extra_ca.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &ca);
    if (endpoint.stop) {
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, keep_going);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(endpoint.stop.get()));
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);

    const CURLcode code = curl_easy_perform(easy);
    if (body.too_long || code == CURLE_FILESIZE_EXCEEDED) {
        return failed(fmt::format("the answer is longer than {} bytes", limit));
    }
    if (code != CURLE_OK) return failed(error[0] != 0 ? error : curl_easy_strerror(code));
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) return failed(fmt::format("the server answered with status {}", status));
    return std::move(body.bytes);
}

}  // namespace tarvolen
