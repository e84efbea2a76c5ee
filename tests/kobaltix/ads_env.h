/*
 * Replaces the ad slots behind the hub with recorders and gives tests one object that owns the
 * framework, the fakes and the journal. A call to the hub travels to a slot, which appends a line
 * such as "banner hide" to the shared journal, so the order across different slots can be
 * compared. The rate, message and task recorders also give answers that a test sets through public
 * fields. The recorders hold the journal by reference, so it must outlive their use.
 */
#pragma once
// A started framework on a phone whose native extension is a fake, with the ads hub's
// banner, full-screen, rate, message, task, corner and promotion-bar slots replaced by
// recorders that write one journal: what the hub and the scene hooks asked, in order.
#include "fw_env.h"
#include "kobaltix/ads/ad_slots.h"
#include "kobaltix/ads/mod_ads.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/dialogs/dlg_scene.h"
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/services/mod_kxext.h"
#include "platform/services/audio.h"
#include "support/fake_kxext.h"
#include "support/fake_native_dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kx_test {

using journal = std::vector<std::string>;

// The object's name in the journal: a screen's name, a popup's module name, else "-".
inline std::string name_of(const kx::ad_scene* scene) {
    // A null scene gives "none", which keeps it apart in the journal from a scene that has no
    // usable name.
    if (!scene) return "none";
    if (scene->screen()) return scene->screen()->name();
    // The screen is looked at first; only then is the object tried as a popup. A popup with an
    // empty name falls through to "-", so that a journal line never has a gap where the name
    // belongs.
    if (auto* popup = dynamic_cast<kx::dlg_scene*>(scene->object()); popup && !popup->sceneName().empty())
        return popup->sceneName();
    return "-";
}

class rec_banner : public kx::banner_slot {
public:
    // Keeps a reference, not a copy, so that lines from different slots land in one list in the
    // order they happened.
    explicit rec_banner(journal& j) : _j(j) {}
    void show(const kx::ad_scene& s, const std::string& tag, const kx::ad_params& p) override {
        // With scene "menu", tag "start" and position "top" this writes "banner show menu start
        // top"; with no position the line ends after the tag, without a trailing space.
        _j.push_back("banner show " + name_of(&s) + " " + tag + (p.pos.empty() ? "" : " " + p.pos));
    }
    void update(const kx::ad_scene& s) override { _j.push_back("banner update " + name_of(&s)); }
    void hide() override { _j.push_back("banner hide"); }
    void pause() override { _j.push_back("banner pause"); }
    void resume() override { _j.push_back("banner resume"); }
    // A fixed answer: even after a show the hub is told that no banner is up, so hub decisions
    // that depend on it take that branch.
    bool get_banner_show() const override { return false; }

private:
    journal& _j;
};

class rec_screen_ad : public kx::screen_slot {
public:
    explicit rec_screen_ad(journal& j) : _j(j) {}
    // Takes the scene by pointer, unlike the banner, so it may be null and is then written as
    // "none".
    void show(const kx::ad_scene* s, const std::string& tag, const kx::ad_params&) override {
        _j.push_back("screen show " + name_of(s) + " " + tag);
    }
    void hide() override { _j.push_back("screen hide"); }
    // Stays false after a show as well; the recorder keeps no state of its own.
    bool is_showing() const override { return false; }
    void screen_timer_begin() override { _j.push_back("timer begin"); }
    void screen_timer_cancel() override { _j.push_back("timer cancel"); }
    void screen_timer_pause() override { _j.push_back("timer pause"); }
    void screen_timer_resume() override { _j.push_back("timer resume"); }

private:
    journal& _j;
};

// A rate prompt or a message ad that is due or not; the default use rules stay.
class rec_rate : public kx::rate_slot {
public:
    explicit rec_rate(journal& j) : _j(j) {}
    bool prepare_rate(const kx::ad_scene*, const std::string& tag, const kx::ad_params&) override {
        // Written before the answer, so the journal shows that the rule was asked even when
        // nothing is due and no "rate show" follows.
        _j.push_back("rate rule " + tag);
        return due;
    }
    void show(const kx::ad_scene*, const std::string& tag, const kx::ad_params&) override {
        _j.push_back("rate show " + tag);
    }
    // Set by the test through the handle in ads_env; while false, the prompt is reported as not
    // due.
    bool due = false;

private:
    journal& _j;
};

class rec_message : public kx::message_slot {
public:
    explicit rec_message(journal& j) : _j(j) {}
    bool prepare_show_message(const kx::ad_scene*, const std::string& tag, const kx::ad_params&) override {
        // As with the rate prompt, "message rule" without a later "message show" means that the
        // slot was asked but not used.
        _j.push_back("message rule " + tag);
        return due;
    }
    void show(const kx::ad_scene*, const std::string& tag, const kx::ad_params&) override {
        _j.push_back("message show " + tag);
    }
    bool due = false;

private:
    journal& _j;
};

// Writes nothing to the journal; it only answers from its two fields. An unset list means that
// there are no tasks to offer, which differs from an empty JSON array.
class rec_tasks : public kx::task_slot {
public:
    std::optional<nlohmann::json> get_task_data() override { return tasks; }
    bool task_list_showed() const override { return list_open; }
    std::optional<nlohmann::json> tasks;
    bool list_open = false;
};

class rec_corner : public kx::corner_slot {
public:
    explicit rec_corner(journal& j) : _j(j) {}
    void show(const kx::ad_scene& s, const std::string& tag, const kx::ad_params& p) override {
        // Adds " in " and the parent's id only when the parameters name a parent, so a test can
        // tell where the corner was placed.
        _j.push_back("corner show " + name_of(&s) + " " + tag + (p.parent ? " in " + p.parent->id : ""));
    }

private:
    journal& _j;
};

class rec_xbar : public kx::xbar_slot {
public:
    explicit rec_xbar(journal& j) : _j(j) {}
    void show(const kx::ad_scene& s, const std::string& tag, const kx::ad_params&) override {
        _j.push_back("xbar show " + name_of(&s) + " " + tag);
    }
    void hide() override { _j.push_back("xbar hide"); }

private:
    journal& _j;
};

// The order in the constructor matters: fakes that startup may use go in before bootstrap and
// init, while the recorders are put in afterwards. The journal therefore holds nothing from the
// startup itself.
class ads_env {
public:
    ads_env() : env(on_device()) {
        ext = std::make_shared<test::fake_kxext>();
        // Defined before bootstrap so that a lookup of the native extension by this name finds the
        // fake. The lambda shares ownership and returns the same object that tests reach through
        // ext.
        env.reg->define(kx::mod_kxext::plugin_name, [e = ext](kx::registry&) { return e; });
        auto dialogs = std::make_unique<platform::fake_native_dialogs>();
        // The plain pointer is taken before ownership moves to the engine; it stays usable as long
        // as the engine keeps these dialogs. The audio service below is handled the same way.
        alerts = dialogs.get();
        env.eng->set_dialogs(std::move(dialogs));
        auto sound = std::make_unique<platform::recording_audio_service>();
        audio = sound.get();
        env.eng->set_audio(std::move(sound));
        env.write_resource("res/audio/s_click.mp3", "fx");
        kobaltix = kx::bootstrap(*env.reg);
        kobaltix->init();
        auto& slots = hub().slots();
        slots.banner = std::make_shared<rec_banner>(calls);
        slots.screen = std::make_shared<rec_screen_ad>(calls);
        // The same recorder goes into the hub's slot and the member, so changing "due" on the
        // member changes what the hub is told.
        slots.rate = rate = std::make_shared<rec_rate>(calls);
        slots.message = message = std::make_shared<rec_message>(calls);
        slots.task = tasks = std::make_shared<rec_tasks>();
        slots.corner = std::make_shared<rec_corner>(calls);
        slots.xbar = std::make_shared<rec_xbar>(calls);
    }
    kx::mod_ads& hub() { return env.reg->get<kx::mod_ads>(); }
    kx::mod_data& data() { return env.reg->get<kx::mod_data>(); }
    std::string error_log() const { return fw_env::slurp(env.documents_file("error.log")); }

    fw_env env;
    std::shared_ptr<test::fake_kxext> ext;
    platform::fake_native_dialogs* alerts = nullptr;
    platform::recording_audio_service* audio = nullptr;
    std::shared_ptr<kx::kobaltix_public> kobaltix;
    // Tests may clear it between steps; the recorders go on writing to the same object.
    journal calls;
    std::shared_ptr<rec_rate> rate;
    std::shared_ptr<rec_message> message;
    std::shared_ptr<rec_tasks> tasks;
};

}  // namespace kx_test
