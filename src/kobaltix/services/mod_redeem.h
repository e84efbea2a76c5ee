#pragma once
// Redeem codes: the player types a promotional code, it goes to the maker's server
// ("/r/", signed as the app request is), and the server's message is shown. Nothing is
// unlocked on the device; whatever a code grants is the server's business. Every failure
// is only logged; the player can try again.
#include "kobaltix/core/registry.h"
#include "platform/core/lifetime.h"
#include "platform/services/http.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace kx {

class mod_redeem : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_redeem";
    static constexpr int64_t request_timeout_ms = 180000;
    // A code is a short word; anything longer, or holding control characters, is refused.
    static constexpr size_t max_code_bytes = 200;

    explicit mod_redeem(registry& reg);
    ~mod_redeem() override;

    // The prompt "Redeem"; its OK sends the code.
    void show();
    // Sends the code as typed; a code that is too long or holds control characters is
    // refused (the prompt's message again) and never sent.
    void check_redeem(const std::string& code);
    // The body's fields without the code.
    nlohmann::json get_base_params();
    static bool acceptable(const std::string& code);

    void set_timeout_ms(int64_t ms) { _timeout_ms = ms; }

private:
    void on_complete(const platform::http_response& res);

    registry& _reg;
    int64_t _timeout_ms = request_timeout_ms;
    // Guards the prompt's answer and the server's reply.
    platform::lifetime _life;
};

}  // namespace kx
