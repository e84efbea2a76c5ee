#pragma once
// The storage scrambler. Stored files are scrambled byte by byte with a key text and an
// added constant, so that a curious player cannot edit his coins with a text editor; it is
// no protection against anyone who reads this code. The key and the constant are build
// settings ("storage_key", "storage_constant") with compiled-in defaults of the same value:
// every reader and writer of an app must agree on them, and the shipped "zzz" files were
// written with them.
#include "kobaltix/core/registry.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

class log;

class scrambler {
public:
    // 159 bytes: the position rule below shifts the key by one every 159 bytes.
    static constexpr std::string_view default_key =
        "Every picture hides a word: look twice at the lighthouse, count the gulls on the old pier, "
        "and spell out what the painters saw before the evening tide came in.";
    static constexpr uint8_t default_constant = 73;

    // An empty key cannot scramble; it is replaced by the default.
    explicit scrambler(std::string key = std::string(default_key), uint8_t constant = default_constant);

    // Byte n (from 1) of a text uses key byte ((n + floor(n / K) - 1) mod K) + 1, K the
    // key's length, and becomes (b + k + C) mod 256; reverse undoes it. Same length out.
    std::string encode(std::string_view text, bool reverse = false) const;
    std::string decode(std::string_view text) const { return encode(text, true); }

    // The key position (from 1) of byte n (from 1).
    static size_t key_position(size_t n, size_t key_length) { return (n + n / key_length - 1) % key_length + 1; }

    size_t key_length() const { return _key.size(); }
    uint8_t constant() const { return _constant; }

private:
    std::string _key;
    uint8_t _constant;
    // Key byte + constant (and its negation, to undo it) for key positions 0 to 2K - 1.
    std::vector<uint8_t> _forward, _reverse;
};

// The scrambler a build's settings ask for. Each setting that cannot be used falls back to
// its default and adds a line to `problems`; no line ever quotes the key.
struct configured_scrambler {
    scrambler value;
    std::vector<std::string> problems;
};
configured_scrambler scrambler_from_settings(const nlohmann::json& settings);

class enc : public module {
public:
    static constexpr const char* module_name = "kobaltix.enc";
    explicit enc(registry& reg);

    // Settles the key and the constant from the engine's settings, once; later calls do
    // nothing. Runs on first use, so the settings only need to be in place by then.
    void prepair_key();

    std::string encode(std::string_view text, bool reverse = false);
    std::string decode(std::string_view text) { return encode(text, true); }

    const scrambler& key();

private:
    platform::engine& _engine;
    log& _log;
    std::optional<scrambler> _scrambler;
};

}  // namespace kx
