#include "kobaltix/syscfg.h"

#include "kobaltix/mod_utils.h"

#include <charconv>

namespace kx {

namespace {

// Plain JSON only: the scrambled "zzz" form needs the decoder, which loads after us, so
// such a file reads as nothing, like any other text that does not decode.
nlohmann::json read_plain_json(const std::string& path) {
    auto text = platform::file_system::read_all(path);
    if (!text) return nullptr;
    std::string_view body = *text;
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    if (body.starts_with("zzz")) return nullptr;
    auto value = nlohmann::json::parse(body, nullptr, false);
    return value.is_discarded() ? nlohmann::json(nullptr) : value;
}

// The whole text must be a number: from_chars stops at the first foreign character, so "2013b"
// gives nothing, as does empty text.
std::optional<double> read_number(const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

syscfg::syscfg(registry& reg) : _engine(reg.engine()) {}

void syscfg::init() {
    read_debug_file();
    _debug = is_debug();
    _simulator = is_simulator();
    _graphic2 = is_graphic2();
}

void syscfg::read_debug_file() {
    auto path = _engine.files().find_resource(debug_file);
    if (!path) return;
    auto doc = read_plain_json(*path);
    if (doc.is_object() && doc.contains("debug")) _debug_file_value = doc["debug"];
}

// The order is the precedence: simulator, then the console's switch, then the file.
bool syscfg::is_debug() const {
    if (is_simulator()) return true;
    if (_debug_mode) return *_debug_mode;
    // Any value but false counts, as the file's authors wrote it by hand.
    if (!_debug_file_value.is_null()) return _debug_file_value != false;
    return false;
}

void syscfg::set_debugmode(bool on) {
    _debug = on;
    _debug_mode = on;
}

bool syscfg::is_simulator() const { return _engine.device().environment == "simulator"; }

bool syscfg::is_graphic2(const std::string& build) {
    if (build.empty()) return false;
    auto pieces = mod_utils::split_string(build, "%.");
    // A build text without a second piece counts as the newer generation.
    if (pieces.size() < 2) return true;
    // A piece that is not a number cannot prove the newer generation.
    auto year = read_number(pieces[0]);
    auto number = read_number(pieces[1]);
    if (!year || !number) return false;
    return *year >= 2013 && *number >= 2100;
}

}  // namespace kx
