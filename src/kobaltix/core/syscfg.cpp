/*
 * Works out whether the run is in debug mode, in the simulator and on newer graphics, from the
 * device record and an optional debug file. init reads the file first and then stores the three
 * answers for the plain getters, while the is_ methods compute theirs afresh at each call.
 */
#include "kobaltix/core/syscfg.h"

#include "kobaltix/core/mod_utils.h"

#include <charconv>

namespace kx {

namespace {

// The whole text must be the number: from_chars stops at the first foreign character, so "2100b"
// leaves end short of the text and gives nothing.
std::optional<double> read_number(const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

syscfg::syscfg(registry& reg) : _registry(reg), _engine(reg.engine()) {}

void syscfg::init() {
    // Must come before is_debug, which looks at the value read here.
    read_debug_file();
    _debug = is_debug();
    _simulator = is_simulator();
    _graphic2 = is_graphic2();
}

void syscfg::read_debug_file() {
    if (!_engine.files().find_resource(debug_file)) return;
    auto doc = _registry.get<mod_utils>().read_file_jsnobj(debug_file);
    if (doc.is_object() && doc.contains("debug")) _debug_file_value = doc["debug"];
}

// The first source with an answer wins: the simulator, then the console's switch, then the file.
// On a device a switch set to off therefore overrides a file that says on.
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
    if (pieces.size() < 2) return true;
    // A piece that is not a number cannot prove the newer generation.
    auto year = read_number(pieces[0]);
    auto number = read_number(pieces[1]);
    if (!year || !number) return false;
    return *year >= 2013 && *number >= 2100;
}

}  // namespace kx
