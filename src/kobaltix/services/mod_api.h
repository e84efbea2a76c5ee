#pragma once
// The client of the maker's server: the app request sent at session starts, signed, behind
// a throttle, retried after failures, and its reply handed to one handler.
#include "kobaltix/core/registry.h"
#include "platform/core/lifetime.h"
#include "platform/services/http.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kx {

class log;
class mod_data;
class mod_utils;

class mod_api : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_api";
    static constexpr int ver = 115;
    static constexpr int64_t default_delay_ms = 2000;
    static constexpr int64_t retry_delay_ms = 20000;
    static constexpr int64_t request_timeout_ms = 180000;
    // A reply is a few kilobytes of parameters and ad lists; anything near this is no reply.
    static constexpr int64_t max_reply_bytes = 4 * 1024 * 1024;

    using reply_handler = std::function<void(const nlohmann::json& reply)>;

    explicit mod_api(registry& reg);
    ~mod_api() override;

    void init(reply_handler on_reply);
    // Sends the app request after delay_ms unless the throttle holds it back. While one
    // delayed send is waiting, further asks only bring it forward, so a burst sends once.
    void request_delay_send(std::optional<int64_t> delay_ms = std::nullopt);
    void request_send();
    nlohmann::json get_base_param();
    void inc_play_sessions();
    void do_request_success(const std::string& ticket, const nlohmann::json& reply);
    void do_request_failed(const std::string& ticket);

    // The server's addresses; empty while no server is set.
    std::string base_url() const;
    std::string active_url() const;
    std::string link_url() const;
    std::string redeem_url() const;
    std::string share_url() const;
    // Hex SHA-1 of the signing text, "\n", the address, "\n" and the body.
    std::string sign(const std::string& url, const std::string& body) const;
    static std::string signature(const std::string& signing_text, const std::string& url, const std::string& body);

    bool is_sending() const { return _sending_flag; }
    int request_index() const { return _request_index; }
    // Tests shorten the request's time-out.
    void set_timeout_ms(int64_t ms) { _timeout_ms = ms; }

private:
    bool throttle_allows() const;
    std::string form_body(const nlohmann::json& fields) const;
    void on_complete(const platform::http_response& res);
    int64_t now_s() const;

    registry& _reg;
    platform::engine& _engine;
    mod_data& _data;
    mod_utils& _utils;
    log& _log;
    int _request_index = 1;
    bool _sending_flag = false;
    reply_handler _do_respone_callback;
    int64_t _timeout_ms = request_timeout_ms;
    platform::timer_id _delay_timer = 0;
    int64_t _delay_due = 0;
    platform::http_handle _in_flight = 0;
    bool _offline_told = false;
    // Keys the timers and guards the completions: none fires into a destroyed client.
    platform::lifetime _life;
};

}  // namespace kx
