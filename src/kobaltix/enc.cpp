#include "kobaltix/enc.h"

#include "kobaltix/log.h"

#include <cmath>

namespace kx {

static_assert(scrambler::default_key.size() == 159, "the stored files were written with a 159-byte key");

scrambler::scrambler(std::string key, uint8_t constant)
    : _key(key.empty() ? std::string(default_key) : std::move(key)), _constant(constant) {}

std::string scrambler::encode(std::string_view text, bool reverse) const {
    std::string out(text.size(), '\0');
    const size_t k_len = _key.size();
    // The key position of byte n is (n - 1 + n / K) mod K (from 0), walked without a division
    // per byte: it steps by one, and by one more whenever n reaches a multiple of K.
    size_t pos = 0;
    size_t until_shift = k_len;  // bytes left until n is the next multiple of K
    for (size_t i = 0; i < text.size(); ++i) {
        if (--until_shift == 0) {
            until_shift = k_len;
            if (++pos == k_len) pos = 0;
        }
        auto b = static_cast<uint8_t>(text[i]);
        auto k = static_cast<uint8_t>(_key[pos]);
        // Unsigned bytes wrap, which is the mod 256 of both directions.
        out[i] = static_cast<char>(reverse ? static_cast<uint8_t>(b - k - _constant)
                                           : static_cast<uint8_t>(b + k + _constant));
        if (++pos == k_len) pos = 0;
    }
    return out;
}

configured_scrambler scrambler_from_settings(const nlohmann::json& settings) {
    std::vector<std::string> problems;
    std::string key(scrambler::default_key);
    uint8_t constant = scrambler::default_constant;
    if (settings.is_object()) {
        if (auto it = settings.find("storage_key"); it != settings.end()) {
            if (!it->is_string())
                problems.push_back("storage_key is not a text; using the built-in key");
            else if (it->get_ref<const std::string&>().empty())
                problems.push_back("storage_key is empty; using the built-in key");
            else
                key = it->get<std::string>();
        }
        if (auto it = settings.find("storage_constant"); it != settings.end()) {
            double c = it->is_number() ? it->get<double>() : -1;
            if (c >= 0 && c <= 255 && c == std::trunc(c))
                constant = static_cast<uint8_t>(c);
            else
                problems.push_back("storage_constant is not a whole number from 0 to 255; using the built-in constant");
        }
    }
    return {scrambler(std::move(key), constant), std::move(problems)};
}

enc::enc(registry& reg) : _engine(reg.engine()), _log(reg.get<log>("kobaltix.log")) {}

void enc::prepair_key() {
    if (_scrambler) return;
    auto configured = scrambler_from_settings(_engine.settings);
    for (const auto& problem : configured.problems) _log.error("enc: " + problem);
    _scrambler = std::move(configured.value);
}

const scrambler& enc::key() {
    prepair_key();
    return *_scrambler;
}

std::string enc::encode(std::string_view text, bool reverse) { return key().encode(text, reverse); }

}  // namespace kx
