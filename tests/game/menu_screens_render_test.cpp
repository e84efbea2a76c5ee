// The menus, the packs list, the progress popups' neighbours (unlock and share) and the
// alerts of every game type on every screen, as a player sees them: drawn off screen into
// render_shots/ and checked for what a person notices first (a control off screen, a text
// cut or at the screen's edge, one element over another, an empty title band).
#include "play_world.h"

#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/services/mod_facebook.h"
#include "kobaltix/tui/ui_label.h"
#include "platform/services/sim_alert_view.h"

#include <map>

namespace {

using namespace play_test;

// A sight with an empty gametypes list runs for each name here, so adding one adds a case per
// screen to those sights, while sights that list their types stay as they are. The names also
// become part of the test names, where GoogleTest takes nothing but letters, digits and
// underscores.
const char* const every_game_type[] = {"normal", "boards", "brazzel", "zoomin", "mirror", "riddle", "emoji", "tandrelo"};

// One screen to look at: how a player gets there and what must hold on it.
struct sight {
    std::vector<std::string> gametypes;  // empty: every game type
    // Runs once the world stands and holds 250 coins, and before the picture is taken. It has to
    // advance the engine far enough for its own changes to be drawn; an empty body means the
    // screen the world starts on is the one to look at.
    std::function<void(play_world&)> open;
    // An id that other lists also name should stand here too when it must exist: the lists below
    // compare boxes, and a missing element still gets a box from where().
    std::vector<std::string> controls;                   // shown and inside the screen
    std::vector<std::vector<std::string>> apart;         // no two of a set overlap
    std::vector<std::pair<std::string, std::string>> within;  // the first inside the second
    // The first starts at most this far below the top of the second: no empty band above it.
    std::vector<std::tuple<std::string, std::string, double>> near_top = {};
};

// Opens the popup through the framework's popup manager, without playing up to the place that
// would normally raise it. The engine is then advanced so that the picture and the boxes are taken
// after the popup has had time to come in.
void show_popup(play_world& w, const char* name, nlohmann::json params, double bgalpha = 0.8) {
    kx::popup_options o;
    o.isModal = true;
    o.bgalpha = bgalpha;
    o.params = std::move(params);
    w.app->modules().get<kx::mgr_popup>().show(name, o);
    w.eng->advance(800);
}

// Leaves the menu for an empty screen, forgets it and opens it anew.
void remake_menu(play_world& w) {
    // The empty scene is registered on the first call in a world and found again on later ones.
    auto& scenes = w.eng->scenes();
    if (!scenes.has_factory("blank")) scenes.register_scene("blank", [] { return std::make_unique<platform::scene>(); });
    scenes.goto_scene("blank");
    w.eng->advance(300);
    // With the menu removed, the following goto has to build it again, so it picks up data changed
    // since it was first made, such as the level id that menu_alldone sets. This happens while the
    // blank scene is the current one, after time for the change to it.
    scenes.remove_scene("scn_mainmenu");
    scenes.goto_scene("scn_mainmenu");
    w.eng->advance(300);
}

// The settings screen as a player opens it from the menu, with the sound switched off in
// the connected case so that both looks of a switch are drawn.
void open_settings(play_world& w) {
    // Needs the connection to be up already, which is why scn_info_connected connects before it
    // calls this. The value is written before the scene opens; that sight then looks for
    // btn_soundoff where scn_info looks for btn_soundon.
    if (w.app->modules().get<kx::mod_facebook>().is_connected()) w.fw().set_app_value("Settings.Sound", 0);
    w.eng->scenes().goto_scene("scn_info");
    w.eng->advance(800);
}

// Looks the text up in the language module, so the alerts are measured with the wording a player
// gets and not with a made-up length.
std::string text(play_world& w, const char* key) {
    return w.app->modules().get<kx::mgr_lang>().getString(key);
}

const std::vector<std::string> menu_header = {"btn_setting", "grp_point", "lbl_title"};

// The table is built on the first call and lives until the program ends, so the references handed
// out stay valid. Its keys serve as the what of a screen_case, as part of the test name and as the
// start of the picture's name, so they too are limited to letters, digits and underscores.
const std::map<std::string, sight>& sights() {
    static const std::map<std::string, sight> table = {
        {"menu_plain",
         {{"boards", "brazzel", "zoomin", "mirror", "riddle", "emoji"},
          [](play_world&) {},
          {"btn_start", "btn_setting", "btn_moregames", "btn_facebook", "grp_point", "lbl_title", "bg_roundinfo",
           "spr_star", "lbl_tagline", "lbl_beat", "lbl_beatdesc"},
          {{"btn_setting", "grp_point", "lbl_title", "bg_roundinfo", "btn_start", "btn_moregames", "btn_facebook"},
           {"spr_star", "lbl_tagline", "lbl_beat", "lbl_beatdesc"}},
          {{"spr_star", "bg_roundinfo"}, {"lbl_tagline", "bg_roundinfo"}, {"lbl_beat", "bg_roundinfo"},
           {"lbl_beatdesc", "bg_roundinfo"}}}},
        {"menu_normal",
         {{"normal"},
          [](play_world&) {},
          {"btn_start", "btn_setting", "btn_moregames", "btn_facebook", "grp_point", "lbl_title", "spr_logo",
           "bg_roundinfo", "spr_star", "lbl_level", "lbl_round", "lbl_version"},
          {{"btn_setting", "grp_point", "spr_logo", "lbl_title", "bg_roundinfo", "btn_start", "btn_moregames",
            "btn_facebook", "lbl_version"},
           {"spr_star", "lbl_level", "lbl_round"}},
          {{"spr_star", "bg_roundinfo"}, {"lbl_level", "bg_roundinfo"}, {"lbl_round", "bg_roundinfo"}}}},
        // A stage one without a playable round (its current level is gone from the tables).
        {"menu_alldone",
         {{"normal"},
          [](play_world& w) {
              // Level id 0 is not a level, which leaves stage 1 without a current round. The menu
              // was already built with a round when the world started, so it has to be made anew
              // to show the other panel.
              w.games().set_cur_levelid_of_stage(1, 0);
              remake_menu(w);
          },
          {"btn_setting", "btn_moregames", "btn_facebook", "grp_point", "lbl_title", "bg_alldone",
           "lbl_alldonecontent", "btn_sharealldone", "btn_alldonefacebook", "btn_alldoneemail", "lbl_version"},
          {{"btn_setting", "grp_point", "lbl_title", "bg_alldone", "btn_moregames", "btn_facebook", "lbl_version"},
           {"lbl_alldonecontent", "btn_sharealldone", "btn_alldonefacebook", "btn_alldoneemail"}},
          {{"lbl_alldonecontent", "bg_alldone"}, {"btn_sharealldone", "bg_alldone"},
           {"btn_alldonefacebook", "bg_alldone"}, {"btn_alldoneemail", "bg_alldone"}}}},
        {"menu_packs",
         {{"tandrelo"},
          [](play_world&) {},
          {"btn_start", "btn_setting", "btn_moregames", "btn_facebook", "grp_point", "lbl_title", "category_content",
           "lbl_unlock", "lbl_lock", "pack_1", "pack_2", "pack_3"},
          {{"btn_setting", "grp_point", "lbl_title", "category_content", "btn_start", "btn_moregames", "btn_facebook"},
           {"lbl_unlock", "pack_1", "lbl_lock", "pack_2"},
           {"pack_2", "pack_3"}},
          {{"pack_1", "category_content"}, {"pack_2", "category_content"}, {"pack_3", "category_content"}}}},
        // The promotion bar stands from the place's second visit on, the corner button always.
        {"menu_promotions",
         {{},
          [](play_world& w) { remake_menu(w); },
          {"btn_setting", "btn_start", "btn_moregames", "btn_facebook", "grp_point", "lbl_title", "kx_xbar_bg",
           "kx_xbar_more", "kx_morecorner"},
          {{"kx_xbar_bg", "btn_start", "btn_moregames", "btn_facebook", "lbl_version", "category_content"},
           {"kx_morecorner", "btn_setting", "grp_point", "lbl_title"}},
          {{"kx_xbar_more", "kx_xbar_bg"}, {"kx_xbar_unit_1", "kx_xbar_bg"}}}},
        {"moreapps",
         {{},
          [](play_world& w) {
              // If the button is not shown nothing is tapped and nothing opens; that is left to
              // the controls list, which names kx_moreapps.
              if (auto* more = w.shown("btn_moregames")) w.tap(*more);
              w.eng->advance(500);
          },
          {"kx_moreapps", "kx_moreapps_title", "kx_moreapps_close", "kx_moreapps_list"},
          {{"kx_moreapps_title", "kx_moreapps_close", "kx_moreapps_list"}},
          {}}},
        // The all-levels-complete popup over the menu, with the apps of the shipped data.
        {"complete",
         {{},
          [](play_world& w) {
              // Calls the popup directly with no options, which spares the test from completing
              // the levels first.
              w.fw().complete_show(nlohmann::json::object());
              w.eng->advance(800);
          },
          {"kx_complete_close", "lbl_complete_title", "lbl_complete_desc1", "kx_complete_row_1", "kx_complete_row_4"},
          {{"kx_complete_close", "kx_complete_row_1"}, {"kx_complete_row_1", "kx_complete_row_2"}},
          {{"kx_complete_name_1", "kx_complete_row_1"}}}},
        {"scn_packs",
         {{"brazzel"},
          [](play_world& w) {
              // Enters the scene by its name, so the look at it does not depend on a button that
              // leads there.
              w.eng->scenes().goto_scene("scn_packs");
              w.eng->advance(800);
          },
          {"btn_back", "lbl_title", "grp_point", "btn_start", "btn_facebook", "category_content", "btn_pack_1",
           "btn_pack_2"},
          {{"btn_back", "lbl_title", "grp_point", "category_content", "btn_start", "btn_facebook"}},
          {{"btn_pack_1", "category_content"}, {"btn_pack_2", "category_content"}}}},
        {"scn_info",
         {{},
          [](play_world& w) { open_settings(w); },
          {"btn_back", "lbl_setting", "bg_settings", "lbl_notifications", "btn_notificationson", "lbl_sound",
           "btn_soundon", "lbl_restart", "btn_restart", "lbl_content"},
          {{"btn_back", "lbl_setting", "bg_settings", "lbl_content"},
           {"lbl_notifications", "btn_notificationson"},
           {"lbl_sound", "btn_soundon"},
           {"lbl_restart", "btn_restart"},
           {"btn_notificationson", "btn_soundon", "btn_restart"}},
          {{"lbl_notifications", "bg_settings"}, {"btn_notificationson", "bg_settings"}, {"lbl_sound", "bg_settings"},
           {"btn_soundon", "bg_settings"}, {"lbl_restart", "bg_settings"}, {"btn_restart", "bg_settings"}}}},
        // Connected to the social network off Apple's store: the disconnect entry stands where
        // the leaderboard would.
        {"scn_info_connected",
         {{},
          [](play_world& w) {
              // The time between connecting and opening lets the connection settle. open_settings
              // asks is_connected to decide whether to switch the sound off, and without that
              // btn_soundoff would not be on the screen.
              w.app->modules().get<kx::mod_facebook>().connect({});
              w.eng->advance(100);
              open_settings(w);
          },
          {"btn_back", "lbl_setting", "bg_settings", "lbl_disconnect_fb", "btn_disconnect_fb", "btn_soundoff",
           "lbl_content"},
          {{"btn_back", "lbl_setting", "bg_settings", "lbl_content"},
           {"lbl_disconnect_fb", "btn_disconnect_fb"},
           {"btn_notificationson", "btn_soundoff", "btn_restart", "btn_disconnect_fb"}},
          {{"lbl_disconnect_fb", "bg_settings"}, {"btn_disconnect_fb", "bg_settings"}}}},
        {"pop_buypack",
         {{"tandrelo"},
          [](play_world& w) { show_popup(w, "pop_buypack", {{"stageid", 2}}); },
          {"bg_buypack", "btn_buypack", "btn_cancel", "btn_close", "lbl_pack_name", "lbl_price", "lbl_pack_desc1",
           "grp_image", "spr_coin"},
          {{"lbl_pack_name", "grp_image", "lbl_pack_desc1", "lbl_price", "btn_buypack", "btn_cancel"},
           {"btn_close", "lbl_pack_name"},
           {"spr_coin", "lbl_price"}},
          {{"btn_buypack", "bg_buypack"}, {"btn_cancel", "bg_buypack"}, {"lbl_pack_desc1", "bg_buypack"},
           {"lbl_pack_name", "bg_buypack"}}}},
        {"pop_share",
         {{},
          [](play_world& w) { show_popup(w, "pop_share", {{"answer", "CAT"}}, 0.5); },
          {"bg_share", "btn_sharefacebook", "btn_sharetwitter", "btn_shareinstagram", "btn_cancel", "lbl_shareto"},
          {{"lbl_shareto", "btn_sharefacebook", "btn_sharetwitter", "btn_shareinstagram", "btn_cancel"}},
          {{"lbl_shareto", "bg_share"}, {"btn_sharefacebook", "bg_share"}, {"btn_cancel", "bg_share"}}}},
        // The coin check's notice: no title.
        {"alert_coins",
         {{},
          [](play_world& w) {
              // Replaces the 250 coins the test body has set. With 5 coins a price of 100 is
              // refused: spend_point returns false and raises the notice as a side effect, and
              // that notice is what the sight looks at.
              w.fw().iap_set_var("point", 5);
              EXPECT_FALSE(w.fw().spend_point(100));
              w.eng->advance(400);
          },
          {"grp_panel", "lbl_content", "btn_3"},
          {{"lbl_content", "btn_3"}},
          {{"lbl_content", "grp_panel"}, {"btn_3", "grp_panel"}},
          {{"lbl_content", "grp_panel", 50}}}},
        // A hint offered for coins: a question without a title and two answers.
        {"alert_offer",
         {{},
          [](play_world& w) {
              // The empty title is the point of this sight: near_top then allows the content to
              // start at most 50 below the panel's top, so no room may be kept for a title that is
              // not there.
              w.fw().show_alert("", "Reveal a letter for 60 coins?", {"Cancel", "OK"});
              w.eng->advance(400);
          },
          {"grp_panel", "lbl_content", "btn_1", "btn_2"},
          {{"lbl_content", "btn_1", "btn_2"}},
          {{"lbl_content", "grp_panel"}, {"btn_1", "grp_panel"}, {"btn_2", "grp_panel"}},
          {{"lbl_content", "grp_panel", 50}}}},
        {"alert_titled",
         {{},
          [](play_world& w) {
              // The titled counterpart of alert_offer. It has no near_top entry, since here the
              // title rightly stands above the content.
              w.fw().show_alert(text(w, "revealConfirmTitle"), text(w, "revealConfirmContent"), {"Cancel", "OK"});
              w.eng->advance(400);
          },
          {"grp_panel", "lbl_title", "lbl_content", "btn_1", "btn_2"},
          {{"lbl_title", "lbl_content", "btn_1", "btn_2"}},
          {{"lbl_title", "grp_panel"}, {"lbl_content", "grp_panel"}}}},
        // The simulator's drawing of the system's alert, as the stage-complete popup asks.
        {"native_alert",
         {{},
          [](play_world& w) {
              // Goes to the engine's dialogs and not to the framework's show_alert, so the
              // elements carry the ids of platform::alert_ids instead of grp_panel and btn_1. The
              // wording is the restart question from the language table, with its own two button
              // texts.
              w.eng->dialogs().show_alert(text(w, "restartConfirmTitle"), text(w, "restartConfirmContent"),
                                          {text(w, "restartConfirmCancel"), text(w, "restartConfirmYes")}, {});
              w.eng->advance(400);
          },
          {platform::alert_ids::panel_box, platform::alert_ids::title, platform::alert_ids::message,
           std::string(platform::alert_ids::button_prefix) + "1", std::string(platform::alert_ids::button_prefix) + "2"},
          {{platform::alert_ids::title, platform::alert_ids::message,
            std::string(platform::alert_ids::button_prefix) + "1"},
           {std::string(platform::alert_ids::button_prefix) + "1", std::string(platform::alert_ids::button_prefix) + "2"}},
          {{platform::alert_ids::title, platform::alert_ids::panel_box},
           {platform::alert_ids::message, platform::alert_ids::panel_box}}}},
    };
    return table;
}

// One test parameter. The field what is a key of sights(), not a copy of the sight, so the test
// body looks the sight up again.
struct screen_case {
    std::string gametype, what;
    screen area;
};

// GoogleTest finds this by its name and argument type and uses it for failure messages, which then
// read like "moreapps of emoji on" and the screen's name instead of a dump of bytes.
void PrintTo(const screen_case& c, std::ostream* os) { *os << c.what << " of " << c.gametype << " on " << c.area.name; }

// Multiplies sights, game types and screens: menu_plain names six types and so gives six cases per
// screen, moreapps names none and gives eight. The loop runs over every_game_type, so a misspelt
// type in a sight's list matches nothing and yields no case and no error.
std::vector<screen_case> every_case() {
    std::vector<screen_case> out;
    for (const auto& [what, s] : sights())
        for (const char* gt : every_game_type)
            if (s.gametypes.empty() || std::find(s.gametypes.begin(), s.gametypes.end(), gt) != s.gametypes.end())
                for (screen area : every_screen()) out.push_back({gt, what, area});
    return out;
}

// The shown object with the id drawn last (a popup's over the scene's), not looking inside
// it: a nested layout may repeat its holder's id.
platform::display_object* outermost(platform::display_object& o, const std::string& id) {
    // A hidden group hides what is inside it, so its children are not searched, even those marked
    // visible themselves.
    if (!o.visible) return nullptr;
    if (o.id == id) return &o;
    // Children are drawn in their order, so a later hit replaces an earlier one. If the scene and
    // a popup above it both have a btn_cancel, the popup's is the one returned.
    platform::display_object* hit = nullptr;
    if (auto* g = dynamic_cast<platform::group*>(&o))
        for (auto& c : g->children())
            if (auto* h = outermost(*c, id)) hit = h;
    return hit;
}

// Where a node stands: a boxed label by its box, anything else by what it draws.
platform::box where(play_world& w, const std::string& id) {
    // The native layer is searched first and the stage only when it has no such id, so an element
    // of a system alert wins over one of the same id in the scene.
    auto* o = outermost(*w.eng->native_layer(), id);
    if (!o) o = outermost(*w.eng->stage(), id);
    if (o && !o->shown()) o = nullptr;
    // Stands for a missing element: its minimum lies above its maximum, which no drawn box has.
    // Used as the outer box in holds() it refuses anything with a width, since that would need a
    // left edge of at least 0.5 and a right edge of at most 0.5.
    if (!o) return {1, 1, 0, 0};
    // The box matters for a label because a short text fills just a part of it. A label whose
    // content width is 0 has no box to go by and is measured by its drawn text below.
    if (auto* label = dynamic_cast<kx::boxed_label*>(o); label && label->tui_content_width > 0) {
        // Two opposite corners are carried into screen coordinates and sorted, because a mirrored
        // transform can swap left with right or top with bottom. Two corners suffice for moves,
        // scaling and quarter turns, not for a slanted label.
        auto t = label->content_transform();
        auto a = t.apply(platform::point{0, 0}), b = t.apply(platform::point{label->tui_content_width, label->tui_content_height});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    return o->content_bounds();
}

// Writes a box for the failure messages in the same form as the text checks do, so the two can be
// compared.
std::string at(const platform::box& b) { return test::text_fit_detail::where(b); }

bool holds(const platform::box& outer, const platform::box& b) {
    return b.x_min >= outer.x_min - 0.5 && b.y_min >= outer.y_min - 0.5 && b.x_max <= outer.x_max + 0.5 &&
           b.y_max <= outer.y_max + 0.5;
}

class menu_screens : public testing::TestWithParam<screen_case> {
protected:
    // The SDL drivers must be chosen before the first world is built. The last argument 0 keeps a
    // value that is already set, so a person can pick another driver from the shell; otherwise the
    // dummy drivers need neither a window nor a sound device.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

TEST_P(menu_screens, fit_the_screen_without_one_thing_over_another) {
    const screen_case& c = GetParam();
    const sight& s = sights().at(c.what);
    play_world world(c.gametype, c.area);
    // A fixed number of coins gives the header the same three digits in each case. It is set
    // before open, so a sight can put its own number in place, as alert_coins does.
    world.fw().iap_set_var("point", 250);
    s.open(world);
    const std::string tag = c.what + "_" + c.gametype + "_" + c.area.name;
    // The picture is taken before the layout checks, and these are EXPECTs, so a failing case
    // still leaves its picture and reports its other problems as well.
    EXPECT_FALSE(world.shoot(tag).empty());

    double w = c.area.w, h = c.area.h;
    for (const auto& id : s.controls) EXPECT_TRUE(inside(where(world, id), w, h, id));
    // Each pair of a set is compared once, so a set of seven ids makes 21 checks. Elements of
    // different sets are not compared, which is how a label may lie on its panel: the panel is in
    // one set and the label in another.
    for (const auto& set : s.apart)
        for (size_t i = 0; i < set.size(); ++i)
            for (size_t j = i + 1; j < set.size(); ++j)
                EXPECT_FALSE(overlap(where(world, set[i]), where(world, set[j])))
                    << set[i] << " " << at(where(world, set[i])) << " over " << set[j] << " " << at(where(world, set[j]));
    for (const auto& [id, outer] : s.within)
        EXPECT_TRUE(holds(where(world, outer), where(world, id)))
            << id << " " << at(where(world, id)) << " reaches out of " << outer << " " << at(where(world, outer));
    // With y growing downwards, a panel starting at 100 and a content at 140 give 40, which passes
    // a limit of 50. The check has one side: content starting above the panel would pass too, and
    // is caught by the within list, which names the same pair in both sights that use near_top.
    for (const auto& [id, outer, room] : s.near_top)
        EXPECT_LE(where(world, id).y_min - where(world, outer).y_min, room) << "an empty band above " << id;
    auto problems = world.text_problems();
    EXPECT_TRUE(problems.empty()) << tag << test::joined_problems(problems);
}

INSTANTIATE_TEST_SUITE_P(every_screen, menu_screens, testing::ValuesIn(every_case()),
                         [](const testing::TestParamInfo<screen_case>& info) {
                             // Builds the same text as the tag in the test body, so the name of a
                             // failed test leads to its picture. GoogleTest wants these names to
                             // be unique, which holds as long as no two screens share a name.
                             return info.param.what + "_" + info.param.gametype + "_" + info.param.area.name;
                         });

}  // namespace
