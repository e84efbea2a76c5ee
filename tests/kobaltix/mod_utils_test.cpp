/*
 * Tests mod_utils on a simulated device: guarded calls, press filtering, event broadcast and
 * split_string. The fixture tests build a fresh fw_env, take the utils from its registry and drive
 * time by hand through set_time or advance. Failures are contained by the code under test, so they
 * are observed from outside, as lines in error.log that error_lines() reads back, two for one
 * failure. Derived fixtures add a run counter for presses and a list of receivers for broadcasts.
 * Two tests destroy the registry while a timer or a wrapper still exists, to pin down what happens
 * after the framework is gone.
 */
#include "kobaltix/core/mod_utils.h"

#include "fw_env.h"
#include "kobaltix/core/popup_broadcast.h"
#include "kobaltix/core/syscfg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using kx_test::fw_env;
using ::testing::MatchesRegex;

// Keeps stderr captured for the whole life of a test and throws the captured text away at the end;
// checks go through the log file instead.
class mod_utils_test : public ::testing::Test {
protected:
    mod_utils_test() : env(kx_test::on_device()) {
        // Runs before the capture starts, so what the initialisation itself prints to stderr stays
        // visible.
        env.reg->get<kx::syscfg>().init();
        testing::internal::CaptureStderr();
    }
    // GoogleTest allows one stderr capture at a time, so leaving this one open would abort the
    // next test at its own CaptureStderr.
    ~mod_utils_test() override { testing::internal::GetCapturedStderr(); }

    // Reads the whole log from its start, so counts add up over a test unless the file is removed
    // in between. Empty pieces are dropped because the line end after the last entry would
    // otherwise count as one more line. The tab that closes an entry is kept, which is why the
    // expected texts end in \t.
    std::vector<std::string> error_lines() const {
        auto text = fw_env::slurp(env.documents_file("error.log"));
        std::vector<std::string> lines;
        for (auto& piece : kx::log::split(text, "\r\n"))
            if (!piece.empty()) lines.push_back(piece);
        return lines;
    }
    // Looks the module up on each call. It goes through env.reg, so it must not be called after
    // env.reg.reset().
    kx::mod_utils& utils() { return env.reg->get<kx::mod_utils>(); }

    fw_env env;
};

// ---- safe calls

TEST_F(mod_utils_test, scall_gives_the_result_of_a_function_that_succeeds) {
    auto r = utils().scall([](int a, int b) { return a + b; }, 2, 3);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, 5);
    // A function without a result still reports success through ok.
    auto v = utils().scall([] {});
    EXPECT_TRUE(v.ok);
}

TEST_F(mod_utils_test, scall_of_a_missing_function_does_nothing_and_writes_nothing) {
    // Calling an empty std::function would throw bad_function_call and leave two log lines. The
    // empty log at the end shows that the target is tested before it is called.
    std::function<int(int)> none;
    auto r = utils().scall(none, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.value.has_value());
    void (*no_fn)() = nullptr;
    EXPECT_FALSE(utils().scall(no_fn).ok);
    EXPECT_TRUE(error_lines().empty());
}

TEST_F(mod_utils_test, scall_catches_a_failure_and_logs_two_lines_naming_the_call) {
    // __LINE__ must stay on the same source line as the call: the logged position is that of the
    // call, and moving either one breaks the comparison.
    auto r = utils().scall([]() -> int { throw std::runtime_error("boom"); }); int line = __LINE__;
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.value.has_value());
    auto lines = error_lines();
    ASSERT_EQ(lines.size(), 2u);
    std::string at = "mod_utils_test.cpp:" + std::to_string(line);
    // The position appears twice, as the prefix of the entry and again inside the message. The
    // function has no name to print, so its address is matched as any hex number. MatchesRegex has
    // to cover the entire line, trailing tab included.
    EXPECT_THAT(lines[0], MatchesRegex(at + " !!!error in scall : file: mod_utils_test\\.cpp line: " +
                                       std::to_string(line) + " line: function: 0x[0-9a-f]+ \t"));
    EXPECT_EQ(lines[1], at + " boom\t");
}

TEST_F(mod_utils_test, scall_catches_what_is_not_an_exception_too) {
    // An int has no what(), so the second line carries a fixed text where the message would be.
    EXPECT_FALSE(utils().scall([] { throw 42; }).ok);
    auto lines = error_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[1], ::testing::EndsWith(" unknown error\t"));
}

TEST_F(mod_utils_test, safe_call_passes_up_to_six_arguments_and_gives_the_result) {
    int on_error_calls = 0;
    auto r = utils().safe_call(
        "sum", [&] { ++on_error_calls; }, [](int a, int b, int c, int d, int e, int f) { return a + b + c + d + e + f; },
        1, 2, 3, 4, 5, 6);
    EXPECT_EQ(r.value, 21);
    EXPECT_EQ(on_error_calls, 0);
    // A missing function counts as nothing to do, not as a failure: ok is false, yet the error
    // callback stays untouched.
    std::function<void()> none;
    EXPECT_FALSE(utils().safe_call("none", [&] { ++on_error_calls; }, none).ok);
    EXPECT_EQ(on_error_calls, 0);
}

TEST_F(mod_utils_test, safe_call_logs_a_failure_under_its_name_then_calls_the_error_callback) {
    int on_error_calls = 0;
    auto r = utils().safe_call("on_reply", [&] { ++on_error_calls; }, []() -> int { throw std::runtime_error("bad reply"); });
    EXPECT_FALSE(r.value.has_value());
    EXPECT_EQ(on_error_calls, 1);
    auto lines = error_lines();
    ASSERT_EQ(lines.size(), 2u);
    // The first line holds the name given by the caller in place of the file, line and address
    // that scall writes.
    EXPECT_THAT(lines[0], ::testing::EndsWith(" =================Error in safe_call :on_reply\t"));
    EXPECT_THAT(lines[1], ::testing::EndsWith(" bad reply\t"));
}

TEST_F(mod_utils_test, a_failing_error_callback_is_caught_and_logged_as_well) {
    // The error callback runs under its own guard. The first two lines come from safe_call for
    // "first"; the next two have the scall wording and belong to the callback, which makes four.
    EXPECT_NO_THROW(utils().safe_call(
        "twice", [] { throw std::runtime_error("callback broke"); }, [] { throw std::runtime_error("first"); }));
    auto lines = error_lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_THAT(lines[1], ::testing::EndsWith(" first\t"));
    EXPECT_THAT(lines[2], ::testing::HasSubstr("!!!error in scall"));
    EXPECT_THAT(lines[3], ::testing::EndsWith(" callback broke\t"));
}

TEST_F(mod_utils_test, delay_scall_runs_the_function_100_ms_later_and_contains_its_failure) {
    int calls = 0;
    utils().delay_scall([&] { ++calls; });
    utils().delay_scall([] { throw std::runtime_error("late"); });
    // Both calls fall due at 100 ms. At 99 nothing has run; one more millisecond runs both, and
    // the two log lines come from the throwing one.
    env.eng->advance(99);
    EXPECT_EQ(calls, 0);
    env.eng->advance(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error_lines().size(), 2u);
}

TEST_F(mod_utils_test, a_delayed_call_does_not_outlive_the_framework) {
    int calls = 0;
    utils().delay_scall([&] { ++calls; });
    // The registry goes while the engine keeps running, so the 200 ms pass the due time of a call
    // whose framework no longer exists. The call has to be dropped, not run.
    env.reg.reset();
    env.eng->advance(200);
    EXPECT_EQ(calls, 0);
}

// ---- press protection

platform::event phase_event(const std::string& phase) {
    platform::event ev;
    ev.name = "touch";
    ev.phase = phase;
    return ev;
}

// Measures a wrapper by its effect: press() compares the run counter before and after the event,
// so the answer does not depend on what the wrapper returns.
class press_protection : public mod_utils_test {
protected:
    // Sends an event in the phase at the time; true when the handler ran.
    bool press(platform::listener& wrapped, int64_t at, const std::string& phase = "ended") {
        // The clock is set before the wrapper runs, because the wrapper compares the current time
        // with the stamp of the last accepted press.
        env.set_time(at);
        int before = runs;
        auto ev = phase_event(phase);
        wrapped(ev);
        return runs > before;
    }
    platform::listener counting() {
        return [this](platform::event&) {
            ++runs;
            // Returns true so that a false from the wrapper can be told apart as a dropped press.
            return true;
        };
    }
    int runs = 0;
};

TEST_F(press_protection, a_second_button_is_dropped_inside_the_window_and_runs_from_its_end) {
    // The default window is 500 ms and its end is open: a gap of 499 is dropped, 500 runs. Two
    // separate wrappers are used, which shows that the stamp is held outside them.
    struct {
        int64_t gap;
        bool second_runs;
    } cases[] = {{300, false}, {499, false}, {500, true}, {800, true}};
    int64_t base = 10000;
    for (const auto& c : cases) {
        auto first = utils().protect_press_func(std::nullopt, counting());
        auto second = utils().protect_press_func(std::nullopt, counting());
        EXPECT_TRUE(press(first, base));
        EXPECT_EQ(press(second, base + c.gap), c.second_runs) << "gap " << c.gap;
        // Moves far past the previous stamp so that cases do not affect each other: the third case
        // stamps 30500 last, and the fourth starts at 40000.
        base += 10000;
    }
}

TEST_F(press_protection, the_wrapper_gives_what_the_handler_gives_and_nothing_for_a_dropped_press) {
    auto wrapped = utils().protect_press_func(std::nullopt, counting());
    auto ev = phase_event("ended");
    EXPECT_TRUE(wrapped(ev));
    // The clock has not moved since the first press, so the gap is 0 and the press is dropped.
    EXPECT_FALSE(wrapped(ev));
    EXPECT_EQ(runs, 1);
}

TEST_F(press_protection, a_dropped_press_does_not_extend_the_window) {
    auto button = utils().protect_press_func(std::nullopt, counting());
    EXPECT_TRUE(press(button, 1000));
    EXPECT_FALSE(press(button, 1300));
    // 1500 - 1000 = 500, so it runs. Had the dropped press at 1300 left a stamp, the gap would be
    // 200 and this one would be dropped too.
    EXPECT_TRUE(press(button, 1500));
    EXPECT_EQ(utils().press_time(), 1500);
}

TEST_F(press_protection, began_and_moved_pass_untested_and_leave_the_stamp_alone) {
    auto button = utils().protect_press_func(std::nullopt, counting());
    EXPECT_TRUE(press(button, 1000));
    EXPECT_TRUE(press(button, 1100, "began"));
    EXPECT_TRUE(press(button, 1200, "moved"));
    // Checks the stamp directly, since the drop at 1300 would happen with a stamp of 1000, 1100 or
    // 1200 alike.
    EXPECT_EQ(utils().press_time(), 1000);
    EXPECT_FALSE(press(button, 1300));
}

TEST_F(press_protection, window_zero_never_drops_and_never_stamps) {
    auto open = utils().protect_press_func(0, counting());
    auto guarded = utils().protect_press_func(std::nullopt, counting());
    EXPECT_TRUE(press(open, 1000));
    EXPECT_TRUE(press(open, 1001));
    // press_time() stays empty until a guarded press is accepted. That is why the guarded button
    // runs at 1002, one millisecond after an open one.
    EXPECT_FALSE(utils().press_time().has_value());
    EXPECT_TRUE(press(guarded, 1002));
    EXPECT_TRUE(press(open, 1003));
}

TEST_F(press_protection, one_stamp_is_shared_by_wrappers_with_different_windows_and_phases) {
    auto button = utils().protect_press_func(std::nullopt, counting());
    // The release window is 1500 ms and the tap window 500 ms, but both are measured from the same
    // stamp. After the row is accepted at 3500, a tap at 3900 is 400 ms away and dropped, while
    // one at 4000 is exactly 500 away and runs.
    auto row = utils().protect_release_func(std::nullopt, [this](platform::event&) { ++runs; });
    auto tap = utils().protect_tap_func(std::nullopt, [this](platform::event&) { ++runs; });
    EXPECT_TRUE(press(button, 1000));
    EXPECT_FALSE(press(row, 2000, "release"));   // 1000 < 1500
    EXPECT_TRUE(press(row, 2000, "press"));      // not the counted phase
    EXPECT_TRUE(press(button, 2000));            // 1000 >= 500: accepted, stamp moves
    EXPECT_FALSE(press(row, 3499, "release"));
    EXPECT_TRUE(press(row, 3500, "release"));
    EXPECT_FALSE(press(tap, 3900, ""));          // taps count whatever their phase
    EXPECT_TRUE(press(tap, 4000, "began"));
    EXPECT_EQ(utils().press_time(), 4000);
}

TEST_F(press_protection, a_failing_handler_is_logged_and_its_press_still_counts) {
    auto button = utils().protect_press_func(std::nullopt, [](platform::event&) -> bool { throw std::runtime_error("x"); });
    auto ev = phase_event("ended");
    env.set_time(1000);
    EXPECT_FALSE(button(ev));
    // The stamp is set even though the handler threw, so a failing button cannot be hammered
    // inside its window.
    EXPECT_EQ(utils().press_time(), 1000);
    EXPECT_EQ(error_lines().size(), 2u);
}

TEST_F(press_protection, a_wrapper_outliving_the_framework_does_nothing) {
    auto button = utils().protect_press_func(std::nullopt, counting());
    env.reg.reset();
    auto ev = phase_event("ended");
    // The wrapper still holds the handler but finds its framework gone, so it returns false
    // without running it.
    EXPECT_FALSE(button(ev));
    EXPECT_EQ(runs, 0);
}

// ---- broadcast

class fake_popups : public kx::module, public kx::popup_broadcast {
public:
    explicit fake_popups(std::vector<std::string>& heard, bool fail) : _heard(heard), _fail(fail) {}
    void dispatch_to_all_popups(platform::event& ev) override {
        for (const char* popup : {"older popup", "newer popup"}) {
            _heard.push_back(std::string(popup) + " " + ev.phase);
            // Thrown after the first popup has been recorded, which ends the loop: the newer popup
            // is missing from the list expected when the popups fail.
            if (_fail) throw std::runtime_error("popup broke");
        }
    }

private:
    std::vector<std::string>& _heard;
    bool _fail;
};

class listening_scene : public platform::scene {
public:
    explicit listening_scene(std::vector<std::string>& heard) : _heard(heard) {}

protected:
    bool on_event(platform::event& ev) override {
        _heard.push_back("scene " + ev.phase);
        // Leaves the event unconsumed; the scene is the last receiver in the expected order.
        return false;
    }

private:
    std::vector<std::string>& _heard;
};

class broadcast : public mod_utils_test {
protected:
    // ASSERT_NE returns from the function it stands in, so this has to be void, and a failure here
    // does not stop the calling test.
    void open_scene() {
        env.eng->scenes().register_scene("scn_test", [this] { return std::make_unique<listening_scene>(heard); });
        env.eng->scenes().goto_scene("scn_test");
        // The scene is not relied on right after goto_scene; the engine gets 100 ms first, and the
        // assertion confirms that the scene has become current.
        env.eng->advance(100);
        ASSERT_NE(env.eng->scenes().current(), nullptr);
    }
    std::vector<std::string> heard;
};

TEST_F(broadcast, goes_to_the_bus_then_the_popups_oldest_first_then_the_scene_past_a_failing_receiver) {
    struct {
        const char* label;
        bool bus_fails, popups_fail;
        std::vector<std::string> expected;
        size_t error_lines;
    } cases[] = {
        {"none fails", false, false, {"bus", "older popup kad", "newer popup kad", "scene kad"}, 0},
        {"bus fails", true, false, {"bus", "older popup kad", "newer popup kad", "scene kad"}, 2},
        {"popups fail", false, true, {"bus", "older popup kad", "scene kad"}, 2},
    };
    open_scene();
    for (const auto& c : cases) {
        heard.clear();
        // Without this the listener of the previous case would stay on the bus and "bus" would be
        // heard twice.
        env.eng->runtime().remove_listeners("kobaltixEvent");
        // Starts the line count of each case at zero, since error_lines() reads the complete file.
        std::filesystem::remove(env.documents_file("error.log"));
        env.eng->runtime().add_listener("kobaltixEvent", [&](platform::event&) -> bool {
            heard.push_back("bus");
            if (c.bus_fails) throw std::runtime_error("listener broke");
            return false;
        });
        env.reg->bind("mgr_popup", std::make_shared<fake_popups>(heard, c.popups_fail));
        auto ev = kx::make_kobaltix_event("kad", "banner_show", {{"is_visible", true}, {"height", 100}});
        utils().dispatch_event_to_all_scene_and_popup(ev);
        EXPECT_EQ(heard, c.expected) << c.label;
        EXPECT_EQ(error_lines().size(), c.error_lines) << c.label;
    }
}

TEST_F(broadcast, without_a_popup_manager_or_a_scene_every_listener_of_the_bus_hears_it) {
    // The first consumes the event; the second hears it all the same.
    for (const char* who : {"bus", "second on the bus"})
        env.eng->runtime().add_listener("kobaltixEvent", [this, who](platform::event&) {
            heard.push_back(who);
            // Consuming an event normally ends its way through the listeners; here the second
            // entry in heard shows that the broadcast goes on regardless.
            return true;
        });
    // The name is bound, but the module does not implement popup_broadcast. It has to be passed
    // over silently, hence the empty log below.
    env.reg->bind("mgr_popup", std::make_shared<kx::module>());  // a game's manager that takes no broadcast
    auto ev = kx::make_kobaltix_event("kpoint", "spend_point", {{"is_succeed", true}});
    utils().dispatch_event_to_all_scene_and_popup(ev);
    EXPECT_EQ(heard, (std::vector<std::string>{"bus", "second on the bus"}));
    EXPECT_TRUE(error_lines().empty());
}

TEST(kobaltix_event, carries_name_phase_type_and_fields) {
    auto ev = kx::make_kobaltix_event("kad", "xbar", {{"x", 1}, {"height", 50}});
    EXPECT_EQ(ev.name, "kobaltixEvent");
    EXPECT_EQ(ev.phase, "kad");
    EXPECT_EQ(ev.data, (nlohmann::json{{"type", "xbar"}, {"x", 1}, {"height", 50}}));
    // An empty type leaves the key out altogether instead of storing an empty string.
    auto share = kx::make_kobaltix_event("kshare", "", {{"service_name", "mail"}});
    EXPECT_FALSE(share.data.contains("type"));
}

// ---- split_string

TEST(split_string, pieces_limits_and_escaped_separators) {
    using pieces = std::vector<std::string>;
    // A limit drops the rest: "a-b-c" with 2 gives "a" and "b", and "c" is lost. 0 means no limit.
    // "%." stands for a plain dot, and an empty separator cuts the text into single characters, so
    // "abc" with 2 gives "a" and "b".
    struct {
        const char* text;
        const char* sep;
        int max;
        pieces expected;
    } cases[] = {
        {"a-b-", "-", 0, {"a", "b", ""}},
        {"abc", "-", 0, {"abc"}},
        {"a-b-c", "-", 2, {"a", "b"}},
        {"a-b-c", "-", 5, {"a", "b", "c"}},
        {"2013.2100", "%.", 0, {"2013", "2100"}},
        {"abc", "", 2, {"a", "b"}},
        {"", "-", 0, {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::mod_utils::split_string(c.text, c.sep, c.max), c.expected) << c.text << " at " << c.sep;
}

}  // namespace
