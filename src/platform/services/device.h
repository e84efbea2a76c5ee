#pragma once
// The device the app believes it runs on. Every branch that depends on the device reads
// this profile, so a test picks a profile to walk a branch.
#include <string>

namespace platform {

struct device_profile {
    std::string environment = "simulator";  // "simulator" or "device"
    std::string platform = "Android";        // the engine's names: "Android", "iPhone OS", "Mac OS X", "Win"
    std::string store = "google";            // "apple", "google", "amazon", "none", or another store's name
    std::string model = "Desktop";
    std::string hardware = "desktop";
    std::string build = "2015.2731";         // the engine's build text
    std::string os_version = "10.0";         // the operating system's version, "major.minor..."
    int pixel_width = 640, pixel_height = 1136;
    double inches = 4.0;                     // screen diagonal
    std::string language = "en";
    std::string device_id = "0000simulator0000";
    std::string build_number = "1";
    std::string package_name;  // the app's package (Android's application id); empty: not known

    bool is_simulator() const { return environment == "simulator"; }
};

// Reads "k=v,k=v" over a profile: environment, platform (android, ios, mac, win or the engine's
// own name), store, model, hardware, build, pixels (WxH), width, height, inches, language, id,
// package, os (the operating system's version). Gives an error text for an unknown key or a bad value, empty on success.
std::string apply_device_spec(device_profile& d, const std::string& spec);

}  // namespace platform
