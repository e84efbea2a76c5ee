#include "game/scn_mainmenu.h"

#include "kobaltix/registry.h"

#include <nlohmann/json.hpp>

namespace game {

namespace {

// The app's display name from its shipped configuration, else its folder's name.
std::string app_display_name(platform::engine& eng) {
    const std::string& store = eng.device().store;
    std::string target = store == "google" || store == "amazon" ? store : "apple";
    if (auto text = platform::file_system::read_all(eng.files().path_for("kobaltix_app/dat/appcfg_" + target + ".jsn"))) {
        auto cfg = nlohmann::json::parse(*text, nullptr, false);
        if (cfg.is_object() && cfg.contains("target_name") && cfg["target_name"].is_string())
            return cfg["target_name"];
    }
    auto& roots = eng.files().resource_roots();
    return roots.empty() ? std::string("game") : roots.front().substr(roots.front().find_last_of('/') + 1);
}

}  // namespace

void scn_mainmenu::create_scene(platform::event&) {
    auto& eng = _reg.engine();
    double w = eng.content_width(), h = eng.content_height();
    auto bg = view()->make<platform::rect>(w, h);
    bg->id = "bg_main";
    bg->x = w / 2;
    bg->y = h / 2;
    bg->fill = {0.16f, 0.42f, 0.75f, 1};
    platform::text_style style;
    style.font = "Helvetica-Bold";
    style.size = 56;
    style.box_width = w - 80;
    style.align = platform::text_align::center;
    auto title = view()->make<platform::text>(app_display_name(eng), style);
    title->id = "lbl_title";
    title->x = w / 2;
    title->y = h / 3;
}

}  // namespace game
