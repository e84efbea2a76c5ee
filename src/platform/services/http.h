#pragma once
// HTTP for the app: a request goes out without blocking the loop, and its completion runs
// on the loop thread. A request made for a screen can be dropped by its handle; a dropped
// request never calls back.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct http_request {
    std::string method = "POST";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int64_t timeout_ms = 180000;
    int64_t max_body_bytes = 0;  // a longer answer is cut off and fails; 0: no limit
};

struct http_response {
    long status = 0;     // 0 when no answer came
    std::string body;
    std::string error;   // the transport's reason; empty when an answer came
    bool is_succeed() const { return error.empty() && status >= 200 && status < 300; }
};

using http_handle = uint64_t;
using http_completion = std::function<void(const http_response&)>;
// Hands a function to the loop thread (the engine's post).
using loop_poster = std::function<void(std::function<void()>)>;

class http_client {
public:
    virtual ~http_client() = default;
    // done runs once on the loop thread, unless the request is cancelled first.
    virtual http_handle request(http_request req, http_completion done) = 0;
    // False for an unknown or finished request.
    virtual bool cancel(http_handle handle) = 0;
};

// The real client: libcurl on one worker thread, started at the first request. Requests
// run one after another; https certificates are verified.
class curl_http_client : public http_client {
public:
    explicit curl_http_client(loop_poster post);
    ~curl_http_client() override;
    http_handle request(http_request req, http_completion done) override;
    bool cancel(http_handle handle) override;

    struct impl;

private:
    std::unique_ptr<impl> _impl;
};

}  // namespace platform
