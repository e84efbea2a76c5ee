#include "kobaltix/services/mod_api.h"

#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "kobaltix/services/digest.h"

namespace kx {

namespace {

// Must match the server's; a build may carry its own in its settings.
constexpr const char* default_signing_text = "kX7q2mPw";

// Form fields in the order the server has always received them.
constexpr const char* field_order[] = {"a", "v", "av", "d", "t", "dv", "ot", "m",
                                       "ln", "ps", "ml", "lc", "lb", "as", "ss", "ai"};

}  // namespace

mod_api::mod_api(registry& reg)
    : _reg(reg), _engine(reg.engine()), _data(reg.get<mod_data>()),
      _utils(reg.get<mod_utils>()), _log(reg.get<log>()) {}

mod_api::~mod_api() {
    // The delayed send is keyed by the client's lifetime and goes with it.
    if (_in_flight) _engine.http().cancel(_in_flight);
}

int64_t mod_api::now_s() const { return _engine.clk().epoch_seconds(); }

void mod_api::init(reply_handler on_reply) {
    _request_index = 1;
    _sending_flag = false;
    _do_respone_callback = std::move(on_reply);
}

std::string mod_api::base_url() const {
    const auto& s = _engine.settings;
    if (!s.is_object()) return {};
    auto it = s.find("server");
    if (it == s.end() || !it->is_string()) return {};
    std::string url = it->get<std::string>();
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string mod_api::active_url() const { return base_url().empty() ? "" : base_url() + "/a/"; }
std::string mod_api::link_url() const { return base_url().empty() ? "" : base_url() + "/l/"; }
std::string mod_api::redeem_url() const { return base_url().empty() ? "" : base_url() + "/r/"; }
std::string mod_api::share_url() const { return base_url().empty() ? "" : base_url() + "/s/"; }

std::string mod_api::signature(const std::string& signing_text, const std::string& url, const std::string& body) {
    return sha1_hex(signing_text + "\n" + url + "\n" + body);
}

std::string mod_api::sign(const std::string& url, const std::string& body) const {
    const auto& s = _engine.settings;
    std::string text = default_signing_text;
    if (s.is_object()) {
        auto it = s.find("signing_text");
        if (it != s.end() && it->is_string()) text = it->get<std::string>();
    }
    return signature(text, url, body);
}

bool mod_api::throttle_allows() const {
    nlohmann::json last = _data.get("sys", "last_response_time");
    if (!to_number(last)) return true;
    double minutes = number_or(_data.get("appparams", "send_request_interval_min"), 0);
    return static_cast<double>(now_s()) - number_or(last) >= minutes * 60;
}

void mod_api::request_delay_send(std::optional<int64_t> delay_ms) {
    if (!throttle_allows()) return;
    int64_t delay = delay_ms.value_or(default_delay_ms);
    int64_t due = _engine.now() + delay;
    if (_delay_timer && _engine.timers().is_active(_delay_timer)) {
        if (due >= _delay_due) return;
        _engine.timers().cancel(_delay_timer);
    }
    _delay_due = due;
    _delay_timer = _engine.timers().after(_life.ref(), delay, [this] {
        _delay_timer = 0;
        _utils.scall([this] { request_send(); });
    });
}

void mod_api::inc_play_sessions() { _data.set("sys", "play_sessions", integer_or(_data.get("sys", "play_sessions")) + 1); }

nlohmann::json mod_api::get_base_param() {
    auto& device = _engine.device();
    nlohmann::json p = nlohmann::json::object();
    p["a"] = _data.get("appcfg", "aid");
    p["v"] = _data.get("appcfg", "ver");
    p["av"] = ver;
    p["d"] = _utils.get_device_id();
    if (auto t = _utils.get_target_type()) p["t"] = *t;
    p["dv"] = _utils.get_device_type();
    p["ot"] = _utils.get_orientation_type();
    p["m"] = device.model;
    p["ln"] = device.language;
    p["ps"] = _utils.get_play_seconds();
    p["ml"] = _utils.get_max_level();
    p["lc"] = _data.get("sys", "level_completes");
    p["lb"] = _data.get("sys", "level_begins");
    p["as"] = _data.get("ads", "timestamp");
    p["ss"] = _data.get("sys", "play_sessions");
    p["ai"] = _data.get("appparams", "timestamp");
    for (auto it = p.begin(); it != p.end();) it = it->is_null() ? p.erase(it) : std::next(it);
    return p;
}

std::string mod_api::form_body(const nlohmann::json& fields) const {
    std::string out;
    for (const char* key : field_order) {
        auto it = fields.find(key);
        if (it == fields.end()) continue;
        if (!out.empty()) out += '&';
        std::string value = it->is_structured() ? it->dump() : text_or(*it);
        out += mod_utils::url_escape(key) + "=" + mod_utils::url_escape(value);
    }
    return out;
}

void mod_api::request_send() {
    if (_sending_flag) return;
    std::string url = active_url();
    if (url.empty()) {
        if (!_offline_told) _log.debug("mod_api: no server address set, the app request stays offline");
        _offline_told = true;
        return;
    }
    _sending_flag = true;
    ++_request_index;
    inc_play_sessions();
    std::string body = form_body(get_base_param());

    platform::http_request req;
    req.method = "POST";
    req.url = url;
    req.body = body;
    req.timeout_ms = _timeout_ms;
    req.max_body_bytes = max_reply_bytes;
    req.headers = {{"Accept", "application/json; charset=UTF-8"},
                   {"X-api-ver", std::to_string(ver)},
                   {"X-signature", sign(url, body)},
                   {"Content-Type", "application/x-www-form-urlencoded;charset=UTF-8"},
                   {"Content-Length", std::to_string(body.size())}};
    _log.debug("mod_api request", url);
    _in_flight = _engine.http().request(std::move(req), _life.guard([this](const platform::http_response& res) {
        _in_flight = 0;
        _utils.scall([this, &res] { on_complete(res); });
    }));
}

void mod_api::on_complete(const platform::http_response& res) {
    std::string ticket = "k" + std::to_string(_request_index);
    if (!res.error.empty() || res.status < 200 || res.status >= 300) {
        _log.error("Request failed. Response code: " + std::to_string(res.status) + " is not valid (>=200 and <300)",
                   res.error);
        do_request_failed(ticket);
        return;
    }
    if (static_cast<int64_t>(res.body.size()) > max_reply_bytes) {
        _log.error("Request failed. The reply is longer than " + std::to_string(max_reply_bytes) + " bytes");
        do_request_failed(ticket);
        return;
    }
    _log.debug("RESPONSE: " + res.body);
    nlohmann::json reply = _utils.safe_jsn_decode(res.body);
    // Only an object is a reply; null, a number or a list would leave the data unchanged
    // yet hold the next request back.
    if (!reply.is_object()) {
        _log.error("Request failed. is not a valid json object");
        do_request_failed(ticket);
        return;
    }
    do_request_success(ticket, reply);
}

void mod_api::do_request_success(const std::string& ticket, const nlohmann::json& reply) {
    _sending_flag = false;
    // A handler that throws has still been answered: the reply arrived and counts.
    if (_do_respone_callback) _utils.scall(_do_respone_callback, reply);
    _data.set("sys", "last_response_time", now_s());
}

void mod_api::do_request_failed(const std::string& ticket) {
    _sending_flag = false;
    request_delay_send(retry_delay_ms);
}

}  // namespace kx
