#include "kobaltix/services/mod_redeem.h"

#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "kobaltix/dialogs/mod_input_prompt.h"
#include "kobaltix/services/mod_api.h"
#include "kobaltix/services/mod_log_event.h"
#include "platform/services/engine.h"

namespace kx {

namespace {
constexpr const char* prompt_title = "Redeem";
constexpr const char* prompt_msg = "Enter redeem code";
}  // namespace

mod_redeem::mod_redeem(registry& reg) : _reg(reg) {}
mod_redeem::~mod_redeem() = default;

void mod_redeem::show() {
    _reg.get<mod_log_event>().log_event("Redeem");
    prompt_params p;
    p.title = prompt_title;
    p.msg = prompt_msg;
    p.onOk = _life.guard([this](const std::string& code) { check_redeem(code); });
    p.onCancel = [] {};
    _reg.get<input_prompts>().show(std::move(p));
}

bool mod_redeem::acceptable(const std::string& code) {
    if (code.size() > max_code_bytes) return false;
    for (unsigned char c : code)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

nlohmann::json mod_redeem::get_base_params() {
    auto& utils = _reg.get<mod_utils>();
    auto& eng = _reg.engine();
    nlohmann::json p = nlohmann::json::object();
    p["aid"] = _reg.get<mod_data>().get("appcfg", "aid");
    p["did"] = utils.get_device_id();
    auto target = utils.get_target_type();
    p["target"] = target ? nlohmann::json(*target) : nlohmann::json();
    p["model"] = eng.device().model;
    p["device_type"] = utils.get_device() == "tablet" ? 2 : 1;
    return p;
}

void mod_redeem::check_redeem(const std::string& code) {
    auto& lg = _reg.get<log>();
    if (!acceptable(code)) {
        lg.error("mod_redeem: the code is refused: longer than 200 bytes or holding control characters");
        _reg.engine().dialogs().show_alert(prompt_title, prompt_msg, {"OK"}, {});
        return;
    }
    auto& api = _reg.get<mod_api>();
    std::string url = api.redeem_url();
    if (url.empty()) {
        lg.error("mod_redeem: no server address set; the code is not sent");
        return;
    }
    nlohmann::json fields = get_base_params();
    fields["redeem_code"] = code;
    // The typed text is sent as it is, even when it is not valid UTF-8.
    std::string body = fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    platform::http_request req;
    req.method = "POST";
    req.url = url;
    req.body = body;
    req.timeout_ms = _timeout_ms;
    req.max_body_bytes = mod_api::max_reply_bytes;
    req.headers = {{"Content-Type", "application/json; charset=UTF-8"},
                   {"Accept", "application/json; charset=UTF-8"},
                   {"X-api-ver", std::to_string(mod_api::ver)},
                   {"X-signature", api.sign(url, body)}};
    _reg.engine().http().request(std::move(req), _life.guard([this](const platform::http_response& res) {
        _reg.get<mod_utils>().scall([this, &res] { on_complete(res); });
    }));
}

void mod_redeem::on_complete(const platform::http_response& res) {
    auto& lg = _reg.get<log>();
    if (!res.error.empty() || res.status < 200 || res.status >= 300) {
        lg.error("Request failed. Response code: " + std::to_string(res.status) + " is not valid (>=200 and <300)",
                 res.error);
        return;
    }
    nlohmann::json reply = nlohmann::json::parse(res.body, nullptr, false);
    if (reply.is_discarded()) {
        lg.error("Request failed. is not a valid json object");
        return;
    }
    std::string message = text_or(field(reply, "message"));
    _reg.engine().dialogs().show_alert("Redeem response", message, {"OK"}, {});
}

}  // namespace kx
