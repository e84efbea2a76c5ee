#include "kobaltix/core/enc.h"

#include "kobaltix/core/log.h"

#include <algorithm>
#include <cmath>

namespace kx {

static_assert(scrambler::default_key.size() == 159, "the stored files were written with a 159-byte key");

scrambler::scrambler(std::string key, uint8_t constant)
    : _key(key.empty() ? std::string(default_key) : std::move(key)), _constant(constant) {
    const size_t k_len = _key.size();
    _forward.resize(2 * k_len);
    _reverse.resize(2 * k_len);
    for (size_t j = 0; j < 2 * k_len; ++j) {
        // Unsigned bytes wrap, which is the mod 256 of both directions.
        auto add = static_cast<uint8_t>(static_cast<uint8_t>(_key[j % k_len]) + _constant);
        _forward[j] = add;
        _reverse[j] = static_cast<uint8_t>(-add);
    }
}

std::string scrambler::encode(std::string_view text, bool reverse) const {
    std::string out(text.size(), '\0');
    const size_t k_len = _key.size();
    const uint8_t* shifts = reverse ? _reverse.data() : _forward.data();
    // The key position of byte i (from 0) is (i + q) mod K, q = floor((i + 1) / K). Over a
    // run of bytes with the same q the positions climb by one from the run's first, so each
    // run reads the doubled key from one place without wrapping: a loop the compiler
    // vectorises. The first run is one byte short of K, every later one is K long.
    const auto* in = reinterpret_cast<const uint8_t*>(text.data());
    auto* to = reinterpret_cast<uint8_t*>(out.data());
    size_t i = 0, q = 0, run_end = std::min(text.size(), k_len - 1);
    while (i < text.size()) {
        const uint8_t* k = shifts + (i + q) % k_len;
        for (size_t j = 0, len = run_end - i; j < len; ++j) to[i + j] = static_cast<uint8_t>(in[i + j] + k[j]);
        i = run_end;
        ++q;
        run_end = std::min(text.size(), i + k_len);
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

enc::enc(registry& reg) : _engine(reg.engine()), _log(reg.get<log>()) {}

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
