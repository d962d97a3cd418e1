#include "app/update/https_get.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <atomic>
#include <memory>
#include <optional>

#include "app/update/update_endpoint.hpp"
#include "app/update/update_stop.hpp"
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

struct EasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// One easy handle in a multi handle of its own, taken apart in the order libcurl asks for.
class Transfer {
  public:
    explicit Transfer(CURL* easy) : easy_(easy), multi_(curl_multi_init()) {
        if (multi_ && curl_multi_add_handle(multi_, easy_) == CURLM_OK) added_ = true;
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (added_) curl_multi_remove_handle(multi_, easy_);
        if (multi_) curl_multi_cleanup(multi_);
    }

    bool ready() const { return added_; }

    // Runs the transfer to its end. Between steps it waits on the transfer's sockets and on
    // the stop together, so a stop ends it within one step of libcurl's, whatever the server
    // does: silent after the connection, stalled in the handshake, slow in the body.
    // Answers the transfer's code, or none once stopped.
    std::optional<CURLcode> run(const UpdateStop* stop) {
        curl_waitfd wake{stop ? stop->descriptor() : -1, CURL_WAIT_POLLIN, 0};
        const unsigned wakes = wake.fd >= 0 ? 1 : 0;
        int running = 1;
        while (true) {
            if (stop && stop->requested()) return std::nullopt;
            if (curl_multi_perform(multi_, &running) != CURLM_OK) return CURLE_FAILED_INIT;
            if (running == 0) break;
            // Without a descriptor the flag is still read at least once a second.
            if (curl_multi_poll(multi_, wakes ? &wake : nullptr, wakes, 1000, nullptr) != CURLM_OK)
                return CURLE_FAILED_INIT;
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) return message->data.result;
        return CURLE_FAILED_INIT;
    }

  private:
    CURL* easy_;
    CURLM* multi_;
    bool added_ = false;
};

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

    const UpdateStop* stop = endpoint.stop.get();
    if (stop && stop->requested()) return failed("the app is closing");

    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) return failed("the HTTPS client could not start");
    CURL* easy = curl.get();
    char error[CURL_ERROR_SIZE] = {};
    Body body{{}, limit, false};

    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // libcurl looks names up with getaddrinfo on a thread of its own (Debian's 7.88 has the
    // threaded resolver, not c-ares) and has no way to end that thread: taking the transfer
    // apart joins it, which waits as long as the lookup does, or, with the quick exit, lets it
    // go. A stopped transfer takes the quick exit, so a lookup that never ends leaves that
    // thread running past main; it touches nothing but its own result, which it frees.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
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
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);

    Transfer transfer(easy);
    if (!transfer.ready()) return failed("the HTTPS client could not start");
    const std::optional<CURLcode> ran = transfer.run(stop);
    if (!ran) return failed("the app is closing");
    const CURLcode code = *ran;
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
