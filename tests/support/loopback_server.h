#pragma once
// A real HTTP server on 127.0.0.1 and a free port, for the tests of the HTTP client and of
// the server client. Every request is recorded; the answer comes from a replaceable handler.
#include "platform/services/engine.h"

#include <httplib.h>

#include <chrono>
#include <strings.h>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

struct recorded_request {
    std::string method, path, body;
    std::multimap<std::string, std::string> headers;
    std::string header(const std::string& name) const {
        for (const auto& [k, v] : headers)
            if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
        return {};
    }
};

class loopback_server {
public:
    using handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    loopback_server() {
        auto serve = [this](const httplib::Request& req, httplib::Response& res) {
            handler h;
            {
                std::lock_guard lock(_mutex);
                _requests.push_back({req.method, req.path, req.body, {req.headers.begin(), req.headers.end()}});
                h = _handler;
            }
            if (h) h(req, res);
        };
        _server.Post(".*", serve);
        _server.Get(".*", serve);
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
    }
    ~loopback_server() {
        _server.stop();
        if (_thread.joinable()) _thread.join();
    }
    loopback_server(const loopback_server&) = delete;
    loopback_server& operator=(const loopback_server&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(_port); }
    void on(handler h) {
        std::lock_guard lock(_mutex);
        _handler = std::move(h);
    }
    // Answers every request with this status and body.
    void reply(int status, std::string body) {
        on([status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
    }
    std::vector<recorded_request> requests() {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    size_t count() {
        std::lock_guard lock(_mutex);
        return _requests.size();
    }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    std::mutex _mutex;
    handler _handler;
    std::vector<recorded_request> _requests;
};

// Runs frames at the current virtual time until done() or about five real seconds passed.
template <class F>
bool run_frames_until(platform::engine& eng, F done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        eng.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace test
