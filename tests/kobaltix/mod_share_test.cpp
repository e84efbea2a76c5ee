// Sharing through the simulator's stand-in alert, the device's share popup and mail
// composer, and the landing link; every share must end with the "kshare" result, 100 ms
// after it finished, at the callback, the global bus and the screen.
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/fw_env.h"
#include "kobaltix/dialogs/dlg_scene.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/services/mod_share.h"
#include "support/fake_native_dialogs.h"
#include "support/test_env.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The defaults describe an Apple device, whose shares go to the popup or the mail composer. A
// share_world built without a profile gets the simulator's alert instead.
platform::device_profile device(std::string platform_name = "iPhone OS", std::string store = "apple") {
    auto d = kx_test::on_device(std::move(platform_name));
    d.store = std::move(store);
    return d;
}

using kx_test::fw_env;

std::string slurp(const std::string& path) { return fw_env::slurp(path); }

// A screen that writes down every framework notice it gets.
class result_screen : public platform::scene {
public:
    // The screen keeps a reference to the caller's list, so the list must outlive every notice the
    // screen can still get.
    explicit result_screen(std::vector<std::string>& heard) : _heard(heard) {}

protected:
    bool on_event(platform::event& ev) override {
        if (ev.name == "kobaltixEvent") _heard.push_back("screen " + ev.phase + " " + ev.data.value("action", ""));
        return false;
    }

private:
    std::vector<std::string>& _heard;
};

// An open dialog that writes down the notices it gets.
class result_dialog : public kx::dlg_scene {
public:
    // It writes to the same kind of list as result_screen but with the prefix "popup", so one list
    // can show which of the two heard a notice first.
    explicit result_dialog(std::vector<std::string>& heard) : _heard(heard) {}

protected:
    bool on_event(platform::event& ev) override {
        if (ev.name == "kobaltixEvent") _heard.push_back("popup " + ev.phase + " " + ev.data.value("action", ""));
        return false;
    }

private:
    std::vector<std::string>& _heard;
};

// A complete engine with fake dialogs and recorded analytics, started anew for each test. The
// callback, the bus, the screen and any test popup all write to heard, so the order of its lines
// is the order in which they got the result.
struct share_world {
    explicit share_world(platform::device_profile profile = {}, json settings = {{"server", "http://kx.test"}}) {
        // A device without a store gets the apple files. Any other store gets files under its own
        // name, so "samsung" leads to appcfg_samsung.jsn.
        std::string store = profile.store == "none" ? "apple" : profile.store;
        // The aid of 55 ends every landing link that the tests below expect.
        app.write("kobaltix_app/dat/appcfg_" + store + ".jsn", R"({"ver": "1.0", "aid": 55})");
        app.write("kobaltix_app/dat/appparams_" + store + ".jsn", R"({"flurry_id": "KEY"})");
        app.write("kobaltix_app/lang/lang.jsn", R"({"share_title": "Play with me", "share_message": "A fine game"})");
        eng = std::make_unique<platform::engine>(
            std::make_unique<platform::virtual_clock>(1700000000),
            platform::file_system({app.path(), std::string(KX_SOURCE_DIR) + "/assets"}, data.path()), profile);
        eng->settings = std::move(settings);
        auto d = std::make_unique<platform::fake_native_dialogs>();
        // The raw pointers to the dialogs and the analytics are taken before each object is moved
        // into the engine, which owns them from then on.
        dialogs = d.get();
        eng->set_dialogs(std::move(d));
        auto a = std::make_unique<platform::recording_analytics_service>();
        analytics = a.get();
        eng->set_analytics(std::move(a));
        reg = std::make_unique<kx::registry>(*eng);
        // The framework's modules have to be known to the registry before bootstrap builds the
        // facade from it.
        kx::register_framework_modules(*reg);
        kobaltix = kx::bootstrap(*reg);
        kobaltix->init();
        eng->scenes().register_scene("scn_under", [this] { return std::make_unique<result_screen>(heard); });
        eng->scenes().goto_scene("scn_under");
        // The id is kept because this listener captures this and has to be removed before the
        // object goes away.
        bus = eng->runtime().add_listener("kobaltixEvent", [this](platform::event& ev) {
            heard.push_back("bus " + ev.phase + " " + ev.data.value("action", ""));
            return false;
        });
        eng->advance(100);
    }
    // Members are destroyed in reverse order, so heard would go before the engine that calls the
    // bus listener. Removing the listener here, with all members still alive, prevents a write to
    // a dead list. Then the facade goes before the registry, and the registry before its engine.
    ~share_world() {
        eng->runtime().remove_listener(bus);
        kobaltix.reset();
        reg.reset();
    }

    kx::mod_share& share() { return reg->get<kx::mod_share>(); }
    // The returned function captures this, so it must not be called after the share_world is gone.
    kx::share_callback recorder() {
        return [this](const platform::event& ev) {
            heard.push_back("callback " + ev.phase + " " + ev.data.value("service_name", "") + " " +
                            ev.data.value("action", ""));
        };
    }
    // "Guess this" is the message and "Help me" the subject, which only mail uses.
    static kx::share_options options(std::string service) {
        return {"res/share/pic.png", platform::base_dir::resource, "Guess this", "Help me", std::move(service)};
    }
    // The three receivers of one result, in the order they hear it.
    static std::vector<std::string> result(const std::string& service, const std::string& action) {
        // Only the callback's line names the service. The bus and screen lines hold just the phase
        // and the action, so a wrong service shows up in the first line alone.
        return {"callback kshare " + service + " " + action, "bus kshare " + action, "screen kshare " + action};
    }
    // Parameters are compared as dumped text. nlohmann's json sorts its keys, so the text doesn't
    // depend on the order in which they were added.
    std::vector<std::string> events_named(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& e : analytics->events())
            if (e.name == name) out.push_back(e.params.dump());
        return out;
    }
    std::string debug_event_log() const { return slurp(data.path() + "/documents/debug_log_event.log"); }

    // Declared first and therefore destroyed last, so the folders outlive the engine that reads
    // and writes in them.
    test::temp_dir app, data;
    std::unique_ptr<platform::engine> eng;
    platform::fake_native_dialogs* dialogs = nullptr;
    platform::recording_analytics_service* analytics = nullptr;
    std::unique_ptr<kx::registry> reg;
    std::shared_ptr<kx::kobaltix_public> kobaltix;
    std::vector<std::string> heard;
    platform::listener_id bus = 0;
};

// ---- the landing link

TEST(mod_share_link, names_channel_store_and_app) {
    // After "/s/" come the channel's digit, the store's digit and the aid. Twitter is 3 and google
    // 2, so with an aid of 55 the link ends in 3255. A device with no store gets apple's digit, 1,
    // hence 3155.
    struct link_case {
        const char* service;
        const char* store;
        const char* link;
    } cases[] = {
        {"twitter", "google", "http://kx.test/s/3255"}, {"facebook", "apple", "http://kx.test/s/2155"},
        {"email", "amazon", "http://kx.test/s/1355"},   {"twitter", "none", "http://kx.test/s/3155"},
        // No channel digit, or a store without a code: no link rather than a wrong one.
        {"instagram", "google", ""},                    {"facebook", "samsung", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.service) + " on " + c.store);
        // The store is fixed when the engine is built, so each case needs a world of its own.
        share_world w(device("Android", c.store));
        EXPECT_EQ(w.share().get_share_url(c.service), c.link);
    }
}

TEST(mod_share_link, is_empty_without_a_server) {
    // The empty settings object replaces the default one, which would have named a server.
    share_world w(device(), json::object());
    EXPECT_EQ(w.share().get_share_url("twitter"), "");
}

// ---- the simulator

TEST(mod_share_simulator, yes_completes_then_sends_the_result_100_ms_later) {
    share_world w;
    w.kobaltix->share_msg("scn_guess", share_world::options("facebook"), w.recorder());
    w.eng->advance(100);  // the alert queue shows it 100 ms later
    const auto* alert = w.dialogs->top();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title, "facebook share simulator");
    EXPECT_EQ(alert->message, "share  succeed or not?");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"YES", "NO"}));

    // Buttons count from 1, so this is YES, and 2 is NO.
    ASSERT_TRUE(w.dialogs->click(1));
    // The completion is in the debug log as soon as the button is pressed, while the result still
    // has to wait. The simulator writes no ShareStart, and its completion goes to this file and
    // not to the analytics service.
    EXPECT_NE(w.debug_event_log().find("ShareComplete service_name=facebook"), std::string::npos);
    EXPECT_EQ(w.debug_event_log().find("ShareStart"), std::string::npos);
    // At 90 ms nothing may have been heard. The next step goes to 110 ms, past the 100 ms mark,
    // where all three receivers must have their line.
    w.eng->advance(90);
    EXPECT_TRUE(w.heard.empty());
    w.eng->advance(20);
    EXPECT_EQ(w.heard, share_world::result("facebook", "sent"));
    // Nothing of the device's side was asked for.
    EXPECT_TRUE(w.eng->shares().shares().empty());
    EXPECT_TRUE(w.analytics->events().empty());
}

TEST(mod_share_simulator, an_open_popup_hears_the_result_between_the_bus_and_the_screen) {
    share_world w;
    // Defines a dialog under a name used only by this test, so that the popup manager can build
    // one that writes to the shared list.
    w.reg->define("pop_waiting", [&w](kx::registry&) { return std::make_shared<result_dialog>(w.heard); });
    w.reg->get<kx::mgr_popup>().show("pop_waiting");
    // Gives the popup time to open, so that it is already there when the result is sent.
    w.eng->advance(500);
    w.kobaltix->share_msg("scn_guess", share_world::options("facebook"), w.recorder());
    w.eng->advance(100);
    ASSERT_TRUE(w.dialogs->click(1));
    w.eng->advance(110);
    EXPECT_EQ(w.heard, (std::vector<std::string>{"callback kshare facebook sent", "bus kshare sent", "popup kshare sent",
                                                 "screen kshare sent"}));
}

TEST(mod_share_simulator, no_and_a_dismissed_alert_both_end_the_share_as_cancelled) {
    for (bool dismissed : {false, true}) {
        SCOPED_TRACE(dismissed ? "back key" : "NO");
        share_world w;
        w.kobaltix->share_msg("scn_guess", share_world::options("twitter"), w.recorder());
        w.eng->advance(100);
        // A dismissed alert comes back without a button, and it must still end the share, or the
        // caller would wait for a result that never arrives.
        ASSERT_TRUE(dismissed ? w.dialogs->cancel() : w.dialogs->click(2));
        w.eng->advance(110);
        EXPECT_EQ(w.heard, share_world::result("twitter", "cancelled"));
    }
}

TEST(mod_share_simulator, a_new_share_replaces_the_kept_callback_and_service) {
    share_world w;
    std::vector<std::string> first;
    w.kobaltix->share_msg("scn_guess", share_world::options("facebook"),
                          [&](const platform::event&) { first.push_back("x"); });
    // The second share arrives before the engine has advanced, so the first has neither shown its
    // alert nor finished.
    w.kobaltix->share_msg("scn_guess", share_world::options("twitter"), w.recorder());
    w.eng->advance(100);
    // Whichever alert is on top now, the result must carry the second share's service and go to
    // its callback. The first callback is dropped and hears nothing, not even a cancellation.
    ASSERT_TRUE(w.dialogs->click(1));
    w.eng->advance(110);
    EXPECT_TRUE(first.empty());
    ASSERT_FALSE(w.heard.empty());
    EXPECT_EQ(w.heard.front(), "callback kshare twitter sent");
}

TEST(mod_share_simulator, a_throwing_callback_still_lets_the_screens_hear_the_result) {
    share_world w;
    // The callback is the first receiver, so an exception that got out of it would cut off the bus
    // and the screen. It must not come out of advance either.
    w.kobaltix->share_msg("scn_guess", share_world::options("facebook"),
                          [](const platform::event&) { throw std::runtime_error("callback failed"); });
    w.eng->advance(100);
    ASSERT_TRUE(w.dialogs->click(1));
    w.eng->advance(110);
    // The list has no callback line because the throwing function stands where the recorder would
    // be; the other two keep their order.
    EXPECT_EQ(w.heard, (std::vector<std::string>{"bus kshare sent", "screen kshare sent"}));
}

// ---- a device

TEST(mod_share_device, an_available_service_gets_the_popup_with_its_link_and_the_popups_result) {
    share_world w(device());
    w.eng->shares().set_available("twitter", true);
    w.kobaltix->share_msg("scn_guess", share_world::options("twitter"), w.recorder());
    // The request is out as soon as share_msg returns, without the clock moving, unlike the
    // simulator's alert.
    ASSERT_EQ(w.eng->shares().shares().size(), 1u);
    const auto& req = w.eng->shares().shares()[0];
    EXPECT_EQ(req.service, "twitter");
    EXPECT_EQ(req.message, "Guess this");
    // The digits are 3 for twitter, 1 for apple and then the aid, 55.
    EXPECT_EQ(req.url, "http://kx.test/s/3155");
    EXPECT_EQ(req.image_path, w.eng->files().path_for("res/share/pic.png"));
    EXPECT_EQ(w.events_named("ShareStart"),
              (std::vector<std::string>{R"({"scene_name":"scn_guess","service_name":"twitter"})"}));
    // Opening the popup counts only as a start. ShareComplete must wait until the popup reports
    // back.
    EXPECT_TRUE(w.events_named("ShareComplete").empty());

    // Plays the end of the popup. The analytics event follows at once, and the callback, bus and
    // screen hear of it 100 ms later.
    ASSERT_TRUE(w.eng->shares().finish("sent"));
    EXPECT_EQ(w.events_named("ShareComplete"), (std::vector<std::string>{R"({"service_name":"twitter"})"}));
    w.eng->advance(110);
    EXPECT_EQ(w.heard, share_world::result("twitter", "sent"));
    EXPECT_TRUE(w.dialogs->shown().empty());
}

TEST(mod_share_device, android_hands_no_service_to_its_chooser) {
    share_world w(device("Android", "google"));
    // The empty name stands for the system's own chooser. Android asks for that one whatever
    // service is named, so even "anything" counts as available.
    w.eng->shares().set_available("", true);
    EXPECT_TRUE(w.kobaltix->share_is_available("anything"));
    w.kobaltix->share_msg("scn_guess", share_world::options("facebook"), w.recorder());
    ASSERT_EQ(w.eng->shares().shares().size(), 1u);
    EXPECT_EQ(w.eng->shares().shares()[0].service, "");
    // The link still names the channel the player picked in the game.
    EXPECT_EQ(w.eng->shares().shares()[0].url, "http://kx.test/s/2255");
}

TEST(mod_share_device, an_unavailable_service_shows_the_alert_and_ends_with_error) {
    share_world w(device());
    w.kobaltix->share_msg("scn_guess", share_world::options("facebook"), w.recorder());
    EXPECT_TRUE(w.eng->shares().shares().empty());
    // The alert and the result both wait 100 ms from the failed share: the alert is checked at 100
    // ms and the result at 110 ms, with the player not having pressed OK.
    w.eng->advance(100);
    ASSERT_NE(w.dialogs->top(), nullptr);
    EXPECT_EQ(w.dialogs->top()->title, "Sharing unavailable");
    EXPECT_EQ(w.dialogs->top()->message, "This service is not set up on your device.");
    EXPECT_EQ(w.dialogs->top()->buttons, (std::vector<std::string>{"OK"}));
    w.eng->advance(10);
    // The action is spelled "Error" with a capital, unlike "sent" and "cancelled", and receivers
    // that compare it need this exact form.
    EXPECT_EQ(w.heard, share_world::result("facebook", "Error"));
}

TEST(mod_share_device, availability_follows_the_platform_off_android) {
    share_world w(device());
    auto& sheet = w.eng->shares();
    sheet.set_available("facebook", true);
    EXPECT_TRUE(w.kobaltix->share_is_available("facebook"));
    EXPECT_FALSE(w.kobaltix->share_is_available("twitter"));
    // Mail depends on whether the device has an account, not on the list of available services, so
    // setting facebook has no effect on it.
    EXPECT_FALSE(w.kobaltix->share_is_available("email"));
    sheet.set_mail_account(true);
    EXPECT_TRUE(w.kobaltix->share_is_available("email"));
}

TEST(mod_share_device, mail_goes_with_subject_body_and_picture_and_ends_with_its_result) {
    share_world w(device());
    w.eng->shares().set_mail_account(true);
    w.kobaltix->share_msg("scn_guess", share_world::options("email"), w.recorder());
    ASSERT_EQ(w.eng->shares().mails().size(), 1u);
    const auto& mail = w.eng->shares().mails()[0];
    EXPECT_EQ(mail.subject, "Help me");
    // The body is the message, a space and the link, in which email is 1 and apple is 1. Mail has
    // no separate field for the address, as the popup does.
    EXPECT_EQ(mail.body, "Guess this http://kx.test/s/1155");
    EXPECT_EQ(mail.attachment_path, w.eng->files().path_for("res/share/pic.png"));
    ASSERT_TRUE(w.eng->shares().finish("sent"));
    w.eng->advance(110);
    EXPECT_EQ(w.heard, share_world::result("email", "sent"));
}

TEST(mod_share_device, mail_without_an_account_tells_the_player_and_still_ends_the_share) {
    share_world w(device());
    w.kobaltix->share_msg("scn_guess", share_world::options("email"), w.recorder());
    EXPECT_TRUE(w.eng->shares().mails().empty());
    w.eng->advance(100);
    ASSERT_NE(w.dialogs->top(), nullptr);
    EXPECT_EQ(w.dialogs->top()->title, "No mail account");
    w.eng->advance(10);
    // A missing account ends the share as "cancelled", where a missing service ends it as "Error".
    // Callers that tell the two apart rely on this.
    EXPECT_EQ(w.heard, share_world::result("email", "cancelled"));
    EXPECT_TRUE(w.events_named("ShareComplete").empty()) << "nothing was shared";
}

TEST(mod_share_device, android_mail_attaches_the_copied_out_picture) {
    share_world w(device("Android", "google"));
    // On Android the app ships a second copy of the picture with ".txt" added. It is copied to the
    // documents folder and given its real name there, and that file is attached.
    w.app.write("res/share/pic.png.txt", "PNG bytes");
    w.eng->shares().set_mail_account(true);
    w.kobaltix->share_msg("scn_guess", share_world::options("email"), w.recorder());
    ASSERT_EQ(w.eng->shares().mails().size(), 1u);
    std::string attached = w.eng->files().path_for("pic.png", platform::base_dir::documents);
    EXPECT_EQ(w.eng->shares().mails()[0].attachment_path, attached);
    EXPECT_EQ(slurp(attached), "PNG bytes");
    // The copy is renamed and not duplicated, so no .txt file may stay behind.
    EXPECT_FALSE(std::filesystem::exists(attached + ".txt"));
}

TEST(mod_share_device, a_share_app_request_carries_the_apps_picture_and_texts) {
    share_world w(device());
    w.eng->shares().set_mail_account(true);
    w.kobaltix->share_app("scn_mainmenu", "email", w.recorder());
    ASSERT_EQ(w.eng->shares().mails().size(), 1u);
    // The subject and the message come from share_title and share_message in the language file
    // written by the fixture, and the picture is the app's share.jpg.
    EXPECT_EQ(w.eng->shares().mails()[0].subject, "Play with me");
    EXPECT_EQ(w.eng->shares().mails()[0].body, "A fine game http://kx.test/s/1155");
    EXPECT_EQ(w.eng->shares().mails()[0].attachment_path, w.eng->files().path_for("share.jpg"));
}

// ---- pictures

TEST(mod_share_picture, without_an_object_nothing_happens_at_all) {
    share_world w;
    // With a null object the call returns before anything is kept: no current share, no alert, no
    // result and no picture file. The callback is not called either.
    w.kobaltix->share_msg_with_imageobj("scn_guess", share_world::options("facebook"), nullptr, w.recorder());
    w.eng->advance(300);
    EXPECT_FALSE(w.share().current().has_value());
    EXPECT_TRUE(w.dialogs->shown().empty());
    EXPECT_TRUE(w.heard.empty());
    EXPECT_FALSE(std::filesystem::exists(w.eng->files().path_for("share.png", platform::base_dir::temporary)));
}

TEST(mod_share_picture, an_object_is_saved_as_share_png_of_its_size_and_shared_from_there) {
    share_world w(device());
    w.eng->shares().set_available("facebook", true);
    auto holder = std::make_shared<platform::group>();
    // The offset holder shows that the picture is cut to the object itself: it must come out as 60
    // by 40 wherever the object stands on the stage.
    holder->x = 100;
    holder->y = 200;
    w.eng->stage()->insert(holder);
    auto pic = holder->make<platform::rect>(60, 40);
    pic->fill = {1, 0, 0, 1};
    // Added after the red object and larger than it, this one lies on top, so a plain capture of
    // that part of the screen would come out blue.
    auto other = holder->make<platform::rect>(300, 300);  // a sibling that must not show
    other->fill = {0, 0, 1, 1};
    w.kobaltix->share_msg_with_imageobj("scn_guess", share_world::options("facebook"), pic, w.recorder());

    // The share itself is changed to point at share.png in the temporary folder, replacing the
    // picture named in the options.
    ASSERT_TRUE(w.share().current().has_value());
    EXPECT_EQ(w.share().current()->img_file, "share.png");
    EXPECT_EQ(w.share().current()->img_dir, platform::base_dir::temporary);
    std::string saved = w.eng->files().path_for("share.png", platform::base_dir::temporary);
    ASSERT_EQ(w.eng->shares().shares().size(), 1u);
    EXPECT_EQ(w.eng->shares().shares()[0].image_path, saved);
    SDL_Surface* raw = IMG_Load(saved.c_str());
    ASSERT_NE(raw, nullptr) << saved;
    // The file may load in another pixel layout. RGBA32 puts the bytes in the order red, green,
    // blue, alpha on any machine, so the fixed indexes below hold.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    // The conversion makes a new surface, so the loaded one can go now, and the new one has to be
    // freed separately at the end.
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 60);
    EXPECT_EQ(s->h, 40);
    // Red, though the blue sibling covers the same spot on the screen.
    auto* px = static_cast<const uint8_t*>(s->pixels) + 20 * s->pitch + 30 * 4;
    // px points at column 30, row 20, the middle of the 60 by 40 picture. Byte 0 is red and byte 2
    // is blue.
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[2], 0);
    SDL_FreeSurface(s);
    // The sibling was only held back for the picture.
    EXPECT_TRUE(other->visible);
}

TEST(mod_share_picture, an_object_with_nothing_to_draw_still_lets_the_share_go_out) {
    share_world w(device());
    w.eng->shares().set_available("facebook", true);
    // A group without children has no size, so there is nothing to save as a picture. The message
    // must still reach the popup, and the share must still end with its result.
    auto empty = std::make_shared<platform::group>();
    w.eng->stage()->insert(empty);
    w.kobaltix->share_msg_with_imageobj("scn_guess", share_world::options("facebook"), empty, w.recorder());
    ASSERT_EQ(w.eng->shares().shares().size(), 1u);
    EXPECT_EQ(w.eng->shares().shares()[0].message, "Guess this");
    ASSERT_TRUE(w.eng->shares().finish("sent"));
    w.eng->advance(110);
    EXPECT_EQ(w.heard, share_world::result("facebook", "sent"));
}

TEST(mod_share_picture, the_copied_out_name_never_leaves_the_target_folder) {
    struct name_case {
        const char* img_file;
        const char* name;
    } cases[] = {
        {"res/share/share_icon.png", "share_icon.png"},
        {"short.png", ""},  // ten characters or fewer: nothing left to name
        {"res/share/", ""},
        {"res/share/../../../etc/x.png", "x.png"},
        {"res/share/..", ""},
        {"res/share/a\\b.png", "b.png"},
    };
    // The first ten characters, the length of "res/share/", are dropped, and only what follows the
    // last slash or backslash is kept. A name that comes out as ".." is emptied, so joining the
    // result to a folder cannot lead out of it.
    for (const auto& c : cases) EXPECT_EQ(kx::mod_share::share_picture_name(c.img_file), c.name) << c.img_file;
}

TEST(mod_share_picture, copy_out_renames_the_shipped_copy_and_fails_without_it) {
    share_world w;
    w.app.write("res/share/share_icon.png.txt", "picture");
    auto& share = w.share();
    // The name share_icon.png is taken from the path, the shipped share_icon.png.txt is copied to
    // the temporary folder, and the copy loses its .txt there.
    EXPECT_TRUE(share.copy_out_picture("res/share/share_icon.png", platform::base_dir::resource,
                                       platform::base_dir::temporary));
    std::string out = w.eng->files().path_for("share_icon.png", platform::base_dir::temporary);
    EXPECT_EQ(slurp(out), "picture");
    EXPECT_FALSE(std::filesystem::exists(out + ".txt"));
    EXPECT_FALSE(share.copy_out_picture("res/share/missing.png", platform::base_dir::resource,
                                        platform::base_dir::temporary));
    // "tiny.png" has eight characters, so no name is left and the copy fails before any source is
    // looked for.
    EXPECT_FALSE(share.copy_out_picture("tiny.png", platform::base_dir::resource, platform::base_dir::temporary));
}

}  // namespace
