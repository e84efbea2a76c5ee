/*
 * Turns finished levels and scores into Game Center requests. init reads the achievement table and
 * waits for the application start, which leads to the login; on_login then sets the logged-in flag
 * that the reports and the leaderboard screen check before they send or open anything. Calls
 * through the level_game_network interface land in onLevelComplete and setScore, which drop the
 * result of the fuller methods behind them.
 */
#include "kobaltix/levels/mgr_gamenetworks.h"

#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "platform/services/engine.h"

namespace kx {

mgr_gamenetworks::mgr_gamenetworks(registry& reg)
    : _reg(reg), _data(reg.get<mod_data>()), _utils(reg.get<mod_utils>()) {}

mgr_gamenetworks::~mgr_gamenetworks() = default;

void mgr_gamenetworks::init() {
    _achievements = _data.get_all("achievement");
    std::string target = _utils.get_target();
    // The target picks the column of the achievement table: "google" gives "achievement_google",
    // while a target other than the two named falls back to "achievement_apple".
    _achievement_field = (target == "google" || target == "amazon") ? "achievement_" + target : "achievement_apple";
    // A listener already held ends init here, so calling it twice does not subscribe twice.
    if (_utils.is_simulator() || _utils.is_android() || _start_listener) return;
    // Game Center wants the app up before it shows its login.
    _start_listener = _reg.engine().runtime().listen("system", [this](platform::event& ev) {
        if (ev.data.value("type", "") == "applicationStart") start_game_center();
        return false;
    });
}

void mgr_gamenetworks::start_game_center() {
    _reg.engine().games().init(provider, _life.guard([this](const nlohmann::json& event) { on_login(event); }));
}

// Only the callback that matches the result is used up; the other stays for a later login event.
void mgr_gamenetworks::on_login(const nlohmann::json& event) {
    bool ok = is_set(field(event, "data"));
    _loggedIntoGC = ok;
    // Forgotten before it runs, so a callback asking again keeps its own new pair.
    auto callback = std::exchange(ok ? _onSuccess : _onFailure, {});
    if (callback) _utils.safe_call(ok ? "GameCenterEnd Success callback" : "GameCenterEnd Failure callback", {}, callback);
}

// Answers at once from the present flag and keeps the pair: asked before the login, onFailure runs
// now and onSuccess can still run when the login succeeds.
void mgr_gamenetworks::checkGameCenterLogin(std::function<void()> onSuccess, std::function<void()> onFailure) {
    _onSuccess = std::move(onSuccess);
    _onFailure = std::move(onFailure);
    // A copy: the callback may ask again and replace the kept one while it runs.
    auto now = _loggedIntoGC ? _onSuccess : _onFailure;
    if (now) _utils.safe_call(_loggedIntoGC ? "GameCenterEnd Success callback" : "GameCenterEnd Failure callback", {}, now);
}

void mgr_gamenetworks::sim_alert(const std::string& title) {
    _reg.engine().dialogs().show_alert(title, "", {"OK"}, {});
}

void mgr_gamenetworks::onLevelComplete(int level_id) { report_level(level_id); }

bool mgr_gamenetworks::report_level(const nlohmann::json& level_id) {
    if (!_achievements.is_object() || _achievements.empty()) return false;
    auto wanted = to_text(level_id);
    // Without this check an id that has no text would match a table entry without a level, since
    // two empty optionals compare equal.
    if (!wanted) return false;
    std::string identifier;
    for (const auto& [key, entry] : _achievements.items()) {
        if (to_text(field(entry, "level")) == wanted) identifier = text_or(field(entry, _achievement_field));
    }
    if (identifier.empty()) return false;
    if (_utils.is_simulator()) sim_alert(identifier + " Complete!");
    if (!_loggedIntoGC) return false;
    _reg.engine().games().request(
        "unlockAchievement",
        {{"achievement", {{"identifier", identifier}, {"percentComplete", 100}, {"showsCompletionBanner", true}}}}, {});
    return true;
}

void mgr_gamenetworks::setScore(int64_t score) { post_score(score); }

bool mgr_gamenetworks::post_score(int64_t score) {
    if (_utils.is_simulator()) sim_alert(std::to_string(score) + " Record!");
    if (!_loggedIntoGC) return false;
    nlohmann::json board = _data.get("appparams", "gamecenter_leadboard_id");
    _reg.engine().games().request("setHighScore", {{"localPlayerScore", {{"category", board}, {"value", score}}}}, {});
    return true;
}

bool mgr_gamenetworks::showBoard() {
    if (!_loggedIntoGC) return false;
    _reg.engine().games().show("leaderboards", {});
    return true;
}

}  // namespace kx
