// The hints of the guess scene: reveal a letter, remove keys, skip, and the button nudge.
#include "game/mgr_game.h"
#include "game/scn_guess.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/levels/mgr_levelhelper.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/core/values.h"
#include "platform/services/engine.h"

#include <cctype>

namespace game {

namespace {

}  // namespace

// Run for a press that is accepted as a use of a hint button. The stored value makes
// startButtonAnimation return early from now on, since the nudge has done its work once a hint
// button was touched.
void scn_guess::hint_pressed() {
    play("click");
    kobaltix().set_app_value("buytouchedbutton", true);
    stopButtonAnimation();
}

void scn_guess::click_hint() { _reg.get<kx::mgr_level>().click_hint(); }

void scn_guess::confirm(const std::string& text, std::function<void()> on_ok) {
    kobaltix().show_alert("", text, {"Cancel", "OK"}, life().guard([on_ok = std::move(on_ok)](const kx::alert_completion_event& e) {
        // Buttons are numbered from 1 in the order given, so 2 is OK. Cancel, or any other index,
        // ends the matter without a call.
        if (e.index == 2) on_ok();
    }));
}

// Leads from price to payment: read the price, put it into the question, ask, spend, and call
// on_paid once the spending is reported as successful. Callers put the hint itself into on_paid,
// so a refusal or a failed payment changes nothing in the round.
void scn_guess::coin_offer(const char* price_param, const std::string& string_key, nlohmann::json extra,
                           std::function<void()> on_paid) {
    nlohmann::json param = kobaltix().get_app_params(price_param);
    auto amount = kx::to_amount(param);
    if (!amount) {
        // No price, no offer: the server or the content gave something that is no amount.
        _reg.get<kx::log>().error("scn_guess: the hint's price is no amount", price_param, param);
        return;
    }
    const double price = static_cast<double>(*amount);
    // The plural serves every price of one coin or more.
    std::string coin = kx::text_or(kobaltix().get_app_info(price >= 1 ? "point_name_pl" : "point_name"));
    extra["num"] = kx::number_text(price);
    extra["point_name"] = kx::ascii_lower(coin);
    std::string text = _reg.get<kx::mgr_lang>().getString(string_key, extra);
    // The price is captured by value, so the amount spent is the amount the player was asked
    // about, even if the parameter changes while the question is open.
    confirm(text, [this, price, on_paid = std::move(on_paid)] {
        kx::spend_options opts;
        opts.call_back_func = life().guard([on_paid](platform::event& ev) {
            // Both the event type and the success flag must be right; an event that merely reports
            // an attempt does not hand out the hint.
            if (ev.data.value("type", "") == "spend_point" && kx::is_set(ev.data, "is_succeed")) on_paid();
        });
        kobaltix().spend_point(price, std::move(opts));
    });
}

// ---- Presses

void scn_guess::press_reveal() {
    hint_pressed();
    // A counter that was never stored reads as 0 and so takes the route of an empty one.
    const int64_t c = kobaltix().iap_get_var("reveal").value_or(0);
    auto& lang = _reg.get<kx::mgr_lang>();
    if (rules().direct_hints) {
        if (c > 0) {
            // Nothing to reveal costs nothing: the counter is left as it was.
            if (reveal_candidates(_assign, rview(), _round_data.grid_reveal).empty()) return;
            kobaltix().iap_set_var("reveal", c - 1);
            doReveal();
            _reg.get<kx::mgr_levelhelper>().click_tools(this, "reveal");
        } else {
            kx::popup_options opts;
            opts.effect = "fromRight";
            opts.isModal = true;
            opts.bgalpha = 0.8;
            show_popup("pop_buyreveal", opts);
        }
        return;
    }
    // Asked again after the question was answered and not just before it, because the round may
    // have changed while the dialog was open.
    auto can_reveal = [this] { return !reveal_candidates(_assign, rview(), _round_data.grid_reveal).empty(); };
    if (c > 0) {
        confirm(lang.getString("lbl_use_reveal_left", nlohmann::json{{"num", c}}), [this, can_reveal] {
            // The counter is read afresh, since the value in the question may be out of date. If
            // it showed 1 and that one has been used meanwhile, now is 0 and nothing is given.
            const int64_t now = kobaltix().iap_get_var("reveal").value_or(0);
            if (now <= 0 || !can_reveal()) return;
            // Stored before doReveal, which redraws the counters through after_hint_change; the
            // other way round the label would still show the old number.
            kobaltix().iap_set_var("reveal", now - 1);
            doReveal();
            click_hint();
        });
    } else {
        // Coins are not taken for a round with every cell already right.
        if (!can_reveal()) return;
        coin_offer("reveal_point", "lbl_use_reveal_point", nlohmann::json::object(), [this] {
            doReveal();
            click_hint();
        });
    }
}

void scn_guess::press_remove() {
    auto btn = node("btn_remove");
    // The mark is set by updateRemove when no key is left to remove. The press then just explains
    // itself and returns before hint_pressed, so the nudge goes on and no counter or coin is
    // touched.
    if (btn && kx::is_set(btn->obj()->data, "btn_disable")) {
        // Stays set until the alert reports back.
        _busy = true;
        auto& lang = _reg.get<kx::mgr_lang>();
        _reg.engine().dialogs().show_alert(lang.getString("removeTipsTitle"), lang.getString("removeTipsContent"),
                                           {lang.getString("removeTipsButton")},
                                           life().guard([this](const platform::event&) { _busy = false; }));
        return;
    }
    hint_pressed();
    const int64_t c = kobaltix().iap_get_var("remove").value_or(0);
    auto& lang = _reg.get<kx::mgr_lang>();
    if (rules().direct_hints) {
        if (c > 0) {
            kobaltix().iap_set_var("remove", c - 1);
            doRemove();
            _reg.get<kx::mgr_levelhelper>().click_tools(this, "remove");
        } else {
            _reg.engine().dialogs().show_alert(lang.getString("removeTipsTitle"), lang.getString("removeTipsContent"),
                                               {lang.getString("removeTipsButton")}, [](const platform::event&) {});
        }
        return;
    }
    if (c > 0) {
        confirm(lang.getString("lbl_use_remove_left", nlohmann::json{{"num", c}}), [this] {
            // Read again and lowered before doRemove, for the same reasons as in press_reveal.
            const int64_t now = kobaltix().iap_get_var("remove").value_or(0);
            if (now <= 0) return;
            kobaltix().iap_set_var("remove", now - 1);
            doRemove();
            click_hint();
        });
    } else {
        coin_offer("remove_point", "lbl_use_remove_point", nlohmann::json::object(), [this] {
            doRemove();
            click_hint();
        });
    }
}

void scn_guess::press_skip() {
    hint_pressed();
    const int64_t c = kobaltix().iap_get_var("skip").value_or(0);
    if (c > 0) {
        auto& lang = _reg.get<kx::mgr_lang>();
        _reg.engine().dialogs().show_alert(
            lang.getString("revealConfirmTitle"), lang.getString("revealConfirmContent"),
            {lang.getString("revealConfirmNo"), lang.getString("revealConfirmYes")},
            life().guard([this](const platform::event& ev) {
                // The alert's answers are numbered from 1 with No first, so 2 is Yes. Closing the
                // alert in some other way does not carry the action "clicked" and reveals nothing.
                if (ev.data.value("action", "") != "clicked" || ev.data.value("index", 0) != 2) return;
                const int64_t now = kobaltix().iap_get_var("skip").value_or(0);
                kobaltix().iap_set_var("skip", now - 1);
                doRevealAnswer();
            }));
    } else {
        coin_offer("skip_point", "lbl_use_skip_point", nlohmann::json::object(), [this] {
            doRevealAnswer();
            click_hint();
        });
    }
}

// ---- Carrying a hint out

void scn_guess::after_hint_change() {
    updateRemove();
    updateReveal();
    updateGrids();
    updateKeys();
    updatePoint();
}

void scn_guess::doReveal() {
    play("remove");
    auto candidates = reveal_candidates(_assign, rview(), _round_data.grid_reveal);
    // Must come before the distribution is built: with no candidates, size() - 1 would wrap round
    // to the largest size_t and the pick would index an empty list.
    if (candidates.empty()) return;
    // Both ends are included, so four candidates give an index from 0 to 3.
    std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
    int p = candidates[pick(_reg.engine().rng())];
    reveal_cell(p, _assign, rview(), _round_data.grid_reveal, _round_data.keys_remove);
    // Saved as soon as the cell is revealed and before the redraw, so the paid letter is in the
    // stored round whatever follows.
    save_round_data();
    after_hint_change();
    // The revealed letter may be the last one missing, in which case the round is completed from
    // here and not by a key press.
    checkComplete();
}

void scn_guess::doRemove() {
    play("remove");
    remove_keys(_assign, rview(), _round_data.keys_remove);
    save_round_data();
    after_hint_change();
}

// Fills in the whole answer and leaves completion to checkComplete. The filled grid is seen for
// two delays, the one here and the one checkComplete adds before the animation, with the mask up
// during both.
void scn_guess::doRevealAnswer() {
    fill_answer(_assign, rview(), _round_data.keys_remove);
    updateSkip();
    updateGrids();
    updateKeys();
    show_mask();
    updatePoint();
    later(complete_delay_ms, [this] { checkComplete(); });
}

void scn_guess::doSkip() {
    kobaltix().iap_set_var("skip", kobaltix().iap_get_var("skip").value_or(0) - 1);
    updateSkip();
    // The round number is raised before reloadRound is called; a value that was never stored
    // counts as 0 and becomes 1.
    kobaltix().set_app_value("round", kx::integer_or(kobaltix().get_app_value("round")) + 1);
    _reg.get<kx::mgr_level>().clicked = true;
    kobaltix().show_rate_after_use(*this, "usehint");
    // When showLevelUp returns true this round is neither reloaded nor nudged.
    if (showLevelUp()) return;
    reloadRound();
    startButtonAnimation();
}

// ---- Counts

void scn_guess::update_count(const char* label, const char* counter) {
    auto lbl = node(label);
    if (!lbl) return;
    auto shown = count_label_for(kobaltix().iap_get_var(counter), _gametype);
    // Taken from the stored home position, not from the label's present y, so repeated updates do
    // not add up: a home of 100 with a lift of 4 gives 96 each time.
    lbl->obj()->y = _count_y[label] - shown.lift;
    lbl->setText(shown.text);
}

void scn_guess::updateReveal() { update_count("lbl_reveal", "reveal"); }
void scn_guess::updateSkip() { update_count("lbl_skip", "skip"); }

void scn_guess::updateRemove() {
    update_count("lbl_remove", "remove");
    auto btn = node("btn_remove");
    if (!btn || !_round) return;
    const bool done = nothing_left_to_remove(rview(), _round_data.keys_remove);
    btn->obj()->alpha = done ? rules().dimmed_remove_alpha : 1;
    // press_remove reads this mark to refuse the press, and the nudge reads it to pass over the
    // button. It is written on each update, so a new round with keys to remove clears it again.
    btn->obj()->data["btn_disable"] = done;
}

void scn_guess::updateAllTools() {
    updateSkip();
    updateReveal();
    updateRemove();
}

// ---- Nudge

void scn_guess::stopButtonAnimation() {
    if (_ani_timer) _reg.engine().timers().cancel(_ani_timer);
    _ani_timer = 0;
}

void scn_guess::startButtonAnimation() {
    // Stops a nudge that is already running, so that two timers do not pull at the same buttons.
    stopButtonAnimation();
    if (kx::is_set(kobaltix().get_app_value("buytouchedbutton"))) return;
    const bool vertical = rules().vertical_hints;
    // The nudge is mirrored for Arabic: a button at x 300 moves out to 350 there and to 250
    // otherwise. With vertical hints the same offset is applied to y.
    const double offset = kx::text_or(kobaltix().get_app_params("lang")) == "arabic" ? 50 : -50;
    struct home {
        std::string id;
        double at;
    };
    // Home positions are noted once, before anything moves, and shared by all the steps. Reading
    // them at the start of a step could catch a button halfway out and leave it there.
    auto homes = std::make_shared<std::vector<home>>();
    for (const char* id : {"btn_reveal", "btn_remove", "btn_morereveal", "btn_skip"})
        if (auto n = node(id)) homes->push_back({id, vertical ? n->obj()->y : n->obj()->x});
    _ani_timer = later(
        nudge_every_ms,
        [this, homes, vertical, offset] {
            play("pop");
            // One button after the other, each out and back, a move starting as the last ends.
            auto step = std::make_shared<std::function<void(size_t)>>();
            // The function refers to itself through a weak pointer, since a lasting strong one
            // would form a cycle that is never freed. Between moves it is kept alive by the copy
            // of self held in back.on_complete, and it goes away when the chain ends.
            std::weak_ptr<std::function<void(size_t)>> weak_step = step;
            *step = [this, homes, vertical, offset, weak_step, keep = step](size_t i) mutable {
                keep.reset();  // the chain holds itself only until its first step ran
                auto self = weak_step.lock();
                // Passes over buttons that are no longer in the layout and a remove button marked
                // as disabled, so the next usable one starts without a pause.
                while (i < homes->size()) {
                    auto n = node((*homes)[i].id);
                    if (n && !((*homes)[i].id == "btn_remove" && kx::is_set(n->obj()->data, "btn_disable"))) break;
                    ++i;
                }
                if (i >= homes->size() || !self) return;
                auto n = node((*homes)[i].id);
                const double at = (*homes)[i].at;
                platform::transition_params out{.time = nudge_move_ms};
                platform::transition_params back{.time = nudge_move_ms};
                (vertical ? out.y : out.x) = at + offset;
                (vertical ? back.y : back.x) = at;
                back.on_complete = [self, i] { (*self)(i + 1); };
                // Holds the button weakly: if it is gone by the end of the outward move, the
                // return is not started and the chain ends there, because the next step hangs on
                // that return.
                out.on_complete = [this, obj = std::weak_ptr<platform::display_object>(n->display()), back] {
                    if (auto o = obj.lock()) move(o, back);
                };
                move(n->display(), out);
            };
            (*step)(0);
        },
        0);
}

}  // namespace game
