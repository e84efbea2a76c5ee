#pragma once
// The coins: spending them for the game (a pack unlock, a hint) and the balance label of
// the menus and the guess scene. The coins are the item counter "point" (mod_iap.h).
//
// A spend reports its result as a framework event, phase "kpoint", type "spend_point",
// data "is_succeed": first to the spend's own callback, then to the bus, every open popup
// and the current scene. Too few coins also bring up the not-enough alert 100 ms later,
// unless the app parameter "point_not_enough_showalert" is 0.
#include "kobaltix/core/registry.h"
#include "platform/core/lifetime.h"
#include "platform/core/display_object.h"
#include "platform/core/event.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kx {

class log;
class mgr_lang;
class mgr_res;
class mod_alert;
class mod_appinfo;
class mod_iap;
class mod_utils;

using spend_callback = std::function<void(platform::event&)>;

struct spend_options {
    spend_callback call_back_func;
    // The text of the not-enough alert; none: the string "lbl_point_not_enough".
    std::optional<std::string> lbl_not_enough;
};

struct point_label_options {
    std::string style;     // a folder of the app's framework images; empty: none
    std::string font;      // empty: the system font
    double fontSize = 20;
    // Red, green, blue and an optional alpha: 0 to 1 in the newer graphics mode, 0 to 255
    // in the older one. Empty: white.
    std::vector<double> fontColor;
};

class mod_point : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_point";
    static constexpr const char* coins = "point";
    static constexpr int64_t not_enough_delay_ms = 100;
    static constexpr const char* background_image = "point/bg_total_point.png";
    static constexpr double text_gap = 20;  // between the background's coin square and the count

    explicit mod_point(registry& reg);

    // Takes the price from the coins, or reports that there are too few. Gives whether the
    // coins were taken. No coin value at all counts as too few and is reported as a
    // failure, so a caller waiting for the answer always gets one.
    bool spend_point(const nlohmann::json& price, spend_options options = {});

    // Empties the group and draws the balance into it: the background picture from the
    // group's origin and the count beside its coin. It shows the balance of now; callers
    // draw it again after a change.
    void point_set_label(platform::group& group, const point_label_options& options = {});

    // "1 coin", "5 coins", "free coins": the amount and the coin name of the app's
    // configuration, singular only for 1.
    std::string _get_point_title(const nlohmann::json& amount) const;

private:
    void report(bool succeeded);
    void not_enough(const std::optional<std::string>& text);
    // Where the count stands over the background on this store, in the newer graphics mode.
    double count_y(double background_height, double font_size) const;
    platform::color count_color(const std::vector<double>& components) const;

    registry& _reg;
    log& _log;
    mod_utils& _utils;
    mod_iap& _iap;
    mod_appinfo& _appinfo;
    // The callback of the latest spend.
    spend_callback _call_back_func;
    // Guards the delayed alert.
    platform::lifetime _life;
};

}  // namespace kx
