/*
 * Turns a "k=v,k=v" text into changes to a device_profile. apply_device_spec splits the text at
 * commas and passes each pair to apply_one, which checks the value and stores it. Error texts
 * travel back up, and the first one ends the run, with settings made before it still in the
 * profile.
 */
#include "platform/services/device.h"

#include <charconv>
#include <sstream>

namespace platform {

namespace {

bool parse_int(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The end check refuses trailing text: "640px" parses 640 but stops at the p. Zero and
    // negatives fail too, though out has been written by then.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out > 0;
}

bool parse_double(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        // stod throws when it finds no number or one out of range; used catches the rest, such as
        // "4.0in".
        return used == s.size() && out > 0;
    } catch (...) {
        return false;
    }
}

std::string engine_platform_name(const std::string& v) {
    if (v == "android") return "Android";
    if (v == "ios" || v == "iphone") return "iPhone OS";
    if (v == "mac" || v == "macos") return "Mac OS X";
    if (v == "win" || v == "windows") return "Win";
    // Other names pass unchanged, so the engine's own "iPhone OS" works, and an unknown name
    // raises no error.
    return v;
}

std::string apply_one(device_profile& d, const std::string& key, const std::string& v) {
    if (key == "environment") {
        if (v != "simulator" && v != "device") return "environment must be simulator or device";
        d.environment = v;
    } else if (key == "platform") {
        d.platform = engine_platform_name(v);
    } else if (key == "store") {
        if (v.empty()) return "store must not be empty";
        d.store = v;
    } else if (key == "model") {
        d.model = v;
    } else if (key == "hardware") {
        d.hardware = v;
    } else if (key == "build") {
        d.build = v;
    } else if (key == "pixels") {
        auto x = v.find('x');
        // For "640x1136" x is 3, giving "640" and "1136". The npos test must come first, as both
        // substr calls rely on a found x.
        if (x == std::string::npos || !parse_int(v.substr(0, x), d.pixel_width) ||
            !parse_int(v.substr(x + 1), d.pixel_height))
            return "pixels must be WIDTHxHEIGHT";
    } else if (key == "width") {
        if (!parse_int(v, d.pixel_width)) return "width must be a whole number";
    } else if (key == "height") {
        if (!parse_int(v, d.pixel_height)) return "height must be a whole number";
    } else if (key == "inches") {
        if (!parse_double(v, d.inches)) return "inches must be a number";
    } else if (key == "language") {
        d.language = v;
    } else if (key == "id") {
        d.device_id = v;
    } else if (key == "os") {
        d.os_version = v;
    } else if (key == "package") {
        d.package_name = v;
    } else {
        return "unknown device key '" + key + "'";
    }
    return {};
}

}  // namespace

std::string apply_device_spec(device_profile& d, const std::string& spec) {
    std::stringstream ss(spec);
    std::string item;
    while (std::getline(ss, item, ',')) {
        // Tolerates doubled or trailing commas.
        if (item.empty()) continue;
        auto eq = item.find('=');
        if (eq == std::string::npos) return "device setting '" + item + "' is not key=value";
        // Splits at the first '=', so a value may contain more of them but never a comma. Pairs
        // apply in order: "pixels=640x1136,width=320" ends as 320 by 1136.
        std::string err = apply_one(d, item.substr(0, eq), item.substr(eq + 1));
        if (!err.empty()) return err;
    }
    return {};
}

}  // namespace platform
