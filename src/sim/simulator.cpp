/*
 * Carries a run from parsed options to an exit code. The options are checked into a plan, an
 * engine is built from it, a window is opened if one can be seen, and then the game starts and the
 * frame loop turns. Each turn runs the script steps that are due, tests whether the run is over,
 * passes on window events and then waits or runs a frame, by the real or the virtual clock. Script
 * steps and window events reach the game through the same engine queues. One renderer serves both
 * uses: the window draws the screenshots when there is one, otherwise an off-screen target is made
 * on demand.
 */
#include "sim/simulator.h"

#include "game/config.h"
#include "game/main.h"
#include "platform/services/engine.h"
#include "sim/play_script.h"
#include "sim/tree_dump.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <thread>

namespace fs = std::filesystem;

namespace sim {

// The path is tried from the working directory first and then under the source folder, so
// "apps/normal" works from elsewhere too. An empty string means neither is a folder, and plan_run
// ends the run on it.
std::string find_app_dir(const std::string& app) {
    if (fs::is_directory(app)) return fs::absolute(app).lexically_normal().string();
    fs::path beside_source = fs::path(KX_SOURCE_DIR) / app;
    if (fs::is_directory(beside_source)) return beside_source.lexically_normal().string();
    return {};
}

// The last part of app_dir names the data folder, so builds with different folder names keep their
// data apart: /x/apps/normal gives <base>/guessgame/normal.
std::string default_data_dir(const std::string& app_dir) {
    std::string base;
    // A variable that is set but empty counts as unset; otherwise the path would start at the root
    // folder.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) base = x;
    else if (const char* h = std::getenv("HOME"); h && *h) base = std::string(h) + "/.local/share";
    else base = "/tmp";
    return base + "/guessgame/" + fs::path(app_dir).filename().string();
}

std::unique_ptr<platform::audio_service> make_run_audio(const sim_options& opts, platform::post_function post) {
    if (opts.fast) return std::make_unique<platform::silent_audio_service>();
    return platform::make_sdl_audio_service(std::move(post));
}

namespace {

// Looks only at the environment and opens nothing. A display that is named but cannot be used
// shows up later, when open_window gives null and the run goes on without a window.
bool have_display() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Runs the steps of a script as the app's time passes.
class script_runner {
public:
    // Keeps a reference to the engine, which must outlive the runner. get_renderer is called only
    // when a screenshot step runs, so a script without one makes no off-screen target.
    script_runner(platform::engine& eng, play_script script, std::function<platform::renderer*()> get_renderer)
        : _eng(eng), _script(std::move(script)), _get_renderer(std::move(get_renderer)) {}

    // An empty script, as in a run without --play, is done from the start.
    bool done() const { return _next >= _script.steps.size(); }
    bool failed() const { return !_error.empty(); }
    const std::string& error() const { return _error; }
    bool quit() const { return _quit; }
    // When the script next has a step to run, or -1 when it has none left.
    int64_t next_step_at() const { return done() || failed() || _quit ? -1 : _resume_at; }

    // Runs every step that is due now; stops at a wait.
    void run_due() {
        while (!done() && !failed() && !_quit && _eng.now() >= _resume_at) run(_script.steps[_next++]);
    }

private:
    // Only records the reason. run_due stops on it, run_frames leaves its loop, and finish_run
    // prints it and gives exit code 1.
    void fail(const play_step& s, const std::string& why) {
        _error = "play script line " + std::to_string(s.line) + ": " + why;
    }

    // The native layer comes first because find_shown wants its roots top-most first.
    std::vector<std::shared_ptr<platform::group>> roots() { return {_eng.native_layer(), _eng.stage()}; }

    // Taps the middle of the bounds: x 100 to 200 and y 40 to 60 give a tap at (150, 50). Only the
    // position is passed on, not the object that was found.
    void tap_object(const platform::display_object& o) {
        platform::box b = o.content_bounds();
        tap_at((b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2);
    }

    void tap_at(double x, double y) {
        _eng.queue_touch("began", x, y);
        _eng.queue_touch("ended", x, y);
    }

    // Runs one step. run_due goes from step to step without a frame in between, so a dump right
    // after a tap is taken before any frame has followed that tap; a wait between them lets frames
    // run.
    void run(const play_step& s) {
        switch (s.kind) {
            case play_step::tap_id: {
                // When several shown nodes share the id, the top-most one is tapped.
                auto hits = find_shown(roots(), [&](const platform::display_object& o) { return o.id == s.arg; });
                if (hits.empty()) return fail(s, "no shown node with id '" + s.arg + "'");
                return tap_object(*hits.front());
            }
            case play_step::tap_point: return tap_at(s.x, s.y);
            case play_step::tap_text: {
                auto hit = find_button_with_text(s.arg);
                if (!hit) return fail(s, "no shown button showing '" + s.arg + "'");
                return tap_object(*hit);
            }
            case play_step::type:
                // Into the field that has the keyboard focus, as the desktop's keys would.
                if (!_eng.input().keyboard_focus()) return fail(s, "no text field has the keyboard focus");
                _eng.queue_text(s.arg);
                return;
            case play_step::key:
                _eng.queue_key("back", "down");
                _eng.queue_key("back", "up");
                return;
            // Counted from now, not from when the step was due: a wait of 500 reached at 1016
            // resumes in the first turn at or after 1516.
            case play_step::wait: _resume_at = _eng.now() + s.ms; return;
            case play_step::screenshot: {
                auto* r = _get_renderer();
                if (!r) return fail(s, "no renderer for a screenshot");
                // Draws afresh, so the picture shows the tree as it is now, whatever the renderer
                // last held.
                draw(*r);
                if (!r->save_png(s.arg)) return fail(s, "could not write " + s.arg);
                std::cout << "screenshot: " << s.arg << std::endl;
                return;
            }
            case play_step::dump: {
                nlohmann::json j;
                j["time"] = _eng.now();
                // Two numbers in braces become a JSON array, [width, height].
                j["content"] = {_eng.content_width(), _eng.content_height()};
                j["scene"] = _eng.scenes().current_name();
                j["stage"] = dump_tree(*_eng.stage());
                j["native"] = dump_tree(*_eng.native_layer());
                if (!platform::file_system::write_atomic(s.arg, j.dump(1)))
                    return fail(s, "could not write " + s.arg);
                return;
            }
            case play_step::quit: _quit = true; return;
        }
    }

    // Text must match exactly. From each match, top-most first, the search climbs to the nearest
    // button around it, so with a plain "Play" heading and a "Play" inside a button, the button
    // wins. With no button around any match the top-most text itself is returned, and null means
    // the text is not shown at all.
    platform::object_ptr find_button_with_text(const std::string& text) {
        auto texts = find_shown(roots(), [&](const platform::display_object& o) { return o.shown_text() == text; });
        for (auto& t : texts)
            for (platform::group* p = t->parent(); p; p = p->parent())
                if (p->is_button) return p->shared_from_this();
        return texts.empty() ? nullptr : texts.front();
    }

public:
    void draw(platform::renderer& r) {
        r.draw({_eng.stage().get(), _eng.native_layer().get(), _eng.content_width(), _eng.content_height(),
                _eng.background});
    }

private:
    platform::engine& _eng;
    play_script _script;
    std::function<platform::renderer*()> _get_renderer;
    size_t _next = 0;
    // App time before which no step runs; only a wait moves it.
    int64_t _resume_at = 0;
    std::string _error;
    bool _quit = false;
};

// The build's own settings (server address, storage key, signing text, ...) from its folder;
// the command line goes over them. A missing or broken file leaves the framework's defaults.
void load_build_settings(platform::engine& eng) {
    auto path = eng.files().find_resource("kobaltix_app/build.jsn");
    if (!path) return;
    auto text = platform::file_system::read_all(*path);
    // Parsing is told not to throw: bad JSON gives a discarded value and an unreadable file gives
    // null. Neither is an object, so both end in the message below.
    auto j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!j.is_object()) {
        std::cerr << "guessgame: " << *path << " is not a JSON object; using the default settings\n";
        return;
    }
    // Replaces top-level keys of the same name and keeps the others; a nested object is replaced
    // whole, not merged.
    eng.settings.update(j);
}

void window_size(const platform::device_profile& d, int& w, int& h) {
    // Phone pixels can be taller than the desktop; the window keeps the shape.
    double scale = d.pixel_height > 960 ? 960.0 / d.pixel_height : 1.0;
    // A 1080x1920 device has scale 0.5 and gets a 540x960 window. The floor of 1 keeps a very
    // narrow shape from rounding down to no width.
    w = std::max(1, static_cast<int>(d.pixel_width * scale));
    h = std::max(1, static_cast<int>(d.pixel_height * scale));
}

// The earlier of two times, where -1 is never.
int64_t earliest(int64_t a, int64_t b) {
    // A plain minimum would let -1 win over a real time: here -1 and 500 give 500, and only two
    // negatives give a negative.
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

}  // namespace

void window_frame(platform::engine& eng, platform::renderer& window, int64_t deadline) {
    // Nothing moves and no timer is due: a look now and then costs nothing, and anything
    // that could change the screen wakes the wait first.
    constexpr int64_t longest_wait_ms = 1000;
    int64_t due = eng.next_frame_due();
    int64_t now = eng.now();
    int64_t until = earliest(due, deadline);
    // With now at 1000, a frame due at 1016 and a deadline of 1005, this waits 5 ms.
    if (until < 0 || until > now) {
        int64_t wait = until < 0 ? longest_wait_ms : std::min(until - now, longest_wait_ms);
        platform::wait_window(window, static_cast<int>(wait));
        // The caller polls whatever woke the wait and comes back for the frame.
        return;
    }
    // Reached with no frame due when only the deadline has come; the caller then runs its script
    // step or ends the run.
    if (due < 0 || now < due) return;
    // After a long sleep the time slept through is passed over, so one frame runs here instead of
    // a burst to catch up.
    eng.skip_frames_to(now);
    eng.frame();
}

namespace {

// What the command line leaves to the run, checked.
struct run_plan {
    std::string app_dir, data_dir;
    play_script script;
    bool windowed = false;
};

// The plan, or nothing once stderr says why the run cannot start. A run nobody can see
// plays a little on the virtual clock.
std::optional<run_plan> plan_run(sim_options& opts) {
    // Also fills in opts (quit_after, fast and the package name), so it has to run before
    // make_engine and the frame loop read them.
    run_plan plan;
    plan.app_dir = find_app_dir(opts.app);
    if (plan.app_dir.empty()) {
        std::cerr << "guessgame: no app folder '" << opts.app << "'\n";
        return std::nullopt;
    }
    if (!opts.play.empty()) {
        auto text = platform::file_system::read_all(opts.play);
        if (!text) {
            std::cerr << "guessgame: cannot read play script '" << opts.play << "'\n";
            return std::nullopt;
        }
        // The whole script is parsed before anything starts, so a bad last line stops the run
        // before its first step.
        plan.script = parse_play_script(*text);
        if (!plan.script.error.empty()) {
            std::cerr << "guessgame: play script " << opts.play << ": " << plan.script.error << "\n";
            return std::nullopt;
        }
    }
    plan.windowed = !opts.headless && have_display();
    if (!plan.windowed && opts.play.empty() && opts.quit_after < 0) {
        // Nobody can see this run: play a little; --screenshot leaves a picture of it.
        opts.quit_after = 3000;
        // Also silences the run, since make_run_audio goes by the same flag.
        opts.fast = true;
    }
    plan.data_dir = opts.data.empty() ? default_data_dir(plan.app_dir) : opts.data;
    if (!platform::file_system::make_dirs(plan.data_dir)) {
        std::cerr << "guessgame: cannot make data folder '" << plan.data_dir << "'\n";
        return std::nullopt;
    }
    if (opts.device.package_name.empty())
        opts.device.package_name = "com.kobaltix." + fs::path(plan.app_dir).filename().string();
    return plan;
}

std::unique_ptr<platform::engine> make_engine(const sim_options& opts, const run_plan& plan) {
    auto cfg = game::make_display_config(opts.device.pixel_width, opts.device.pixel_height);
    std::unique_ptr<platform::clock> clk;
    if (opts.fast) clk = std::make_unique<platform::virtual_clock>();
    else clk = std::make_unique<platform::real_clock>();
    platform::file_system files({plan.app_dir, std::string(KX_SOURCE_DIR) + "/assets"}, plan.data_dir);
    auto eng = std::make_unique<platform::engine>(std::move(clk), std::move(files), opts.device,
                                                  platform::engine_config{cfg.content.width, cfg.content.height, cfg.fps});
    // The file's settings go in first so that --server, set next, wins over a server named there.
    load_build_settings(*eng);
    if (!opts.server.empty()) eng->settings["server"] = opts.server;
    // The callback outlives this function, so it holds the engine's own address; a reference to
    // the local eng would dangle once eng is returned.
    platform::engine* e = eng.get();
    eng->set_audio(make_run_audio(opts, [e](std::function<void()> fn) { e->post(std::move(fn)); }));
    return eng;
}

// The desktop window the engine draws in, or nothing when none opens.
std::unique_ptr<platform::renderer> open_window(platform::engine& eng, const sim_options& opts, const std::string& app_dir) {
    int w, h;
    window_size(opts.device, w, h);
    auto window = platform::make_sdl_renderer(w, h, false, "guessgame - " + fs::path(app_dir).filename().string());
    if (!window) return nullptr;
    eng.set_renderer(window.get());
    // The engine gets bare pointers to the window here and owns neither; the caller keeps the
    // window alive and clears the waker before letting it go.
    eng.set_waker([r = window.get()] { platform::wake_window(*r); });
    return window;
}

// The window's events as touches, keys and the app's system events; false once it is closed.
bool pass_window_events(platform::engine& eng, platform::renderer& window, bool& focused) {
    bool open = true;
    for (auto& in : platform::poll_window(window, eng.content_width(), eng.content_height())) {
        using k = platform::window_input;
        // Closing does not cut the batch short: events polled along with it are still passed on.
        if (in.kind == k::quit) open = false;
        else if (in.kind == k::touch) eng.queue_touch(in.phase, in.x, in.y);
        else if (in.kind == k::key) eng.queue_key(in.key_name, in.phase);
        else if (in.kind == k::text) eng.queue_text(in.typed);
        else if (in.kind == k::edit) eng.queue_text_key(in.key_name);
        else if (in.kind == k::exposed) eng.request_redraw();
        else if (in.kind == k::focus_lost && focused) {
            // The flag pairs the two system events: a second loss of focus in a row sends no
            // second suspend, and a resume follows only a suspend.
            focused = false;
            eng.system_event("applicationSuspend");
        } else if (in.kind == k::focus_gained && !focused) {
            focused = true;
            eng.system_event("applicationResume");
        }
    }
    return open;
}

// Frames until the script, the player, the game or --quit-after ends the run.
void run_frames(platform::engine& eng, script_runner& runner, const sim_options& opts, platform::renderer* window) {
    // Null on the real clock, which is how the loop below tells the two clocks apart.
    auto* vclock = eng.virtual_time();
    bool focused = true;
    while (true) {
        // Runs before the tests for the end, so a step due exactly at --quit-after is still
        // carried out.
        runner.run_due();
        if (runner.failed() || runner.quit() || eng.quit_requested()) break;
        if (opts.quit_after >= 0 && eng.now() >= opts.quit_after) break;
        // Without a window the end of the script ends the run, unless --quit-after sets a later
        // time. With a window the game stays open for the player.
        if (!window && !opts.play.empty() && runner.done() && opts.quit_after < 0) break;
        if (window && !pass_window_events(eng, *window, focused)) break;
        if (window && !vclock) {
            // Sleeps no longer than the next step or the end of the run allows: a step at 1200 and
            // --quit-after 5000 give 1200.
            window_frame(eng, *window, earliest(runner.next_step_at(), opts.quit_after));
            continue;
        }
        int64_t next = eng.frame_time(eng.frame_count());
        if (vclock) {
            // The clock jumps straight to the next frame's time, and the maximum keeps it from
            // ever going back.
            vclock->set(std::max(next, vclock->now_ms()));
        } else {
            // A frame that is already late gives a wait of zero or less and runs at once.
            int64_t wait = next - eng.now();
            if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        }
        eng.frame();
    }
}

// The exit code: 1 when the script failed or the asked-for screenshot could not be written.
int finish_run(script_runner& runner, const sim_options& opts, const std::function<platform::renderer*()>& offscreen) {
    int code = 0;
    if (runner.failed()) {
        std::cerr << "guessgame: " << runner.error() << "\n";
        code = 1;
    }
    // A failed script still gets its final screenshot, which shows the screen where it stopped;
    // the exit code stays 1.
    if (opts.screenshot.empty()) return code;
    if (auto* r = offscreen()) {
        runner.draw(*r);
        if (r->save_png(opts.screenshot)) {
            std::cout << "screenshot: " << opts.screenshot << std::endl;
        } else {
            std::cerr << "guessgame: could not write screenshot " << opts.screenshot << "\n";
            code = code ? code : 1;
        }
    }
    return code;
}

}  // namespace

int run_simulator(sim_options opts) {
    auto plan = plan_run(opts);
    // Exit code 2 means the run never started; 0 and 1 come from finish_run.
    if (!plan) return 2;
    auto eng = make_engine(opts, *plan);
    // Declared after the engine, so it is destroyed before it.
    std::unique_ptr<platform::renderer> renderer;
    if (plan->windowed) renderer = open_window(*eng, opts, plan->app_dir);
    // Taken before offscreen can fill renderer. A target made later for a screenshot therefore
    // never passes for a window, and run_frames does not poll it.
    platform::renderer* window = renderer.get();
    // Off screen, made when a script step or the screenshot first needs a picture.
    std::function<platform::renderer*()> offscreen = [&]() -> platform::renderer* {
        // An open window is reused, so its screenshots come from the window's renderer; a new
        // target has the device's full pixel size.
        if (!renderer)
            renderer = platform::make_sdl_renderer(opts.device.pixel_width, opts.device.pixel_height, true, "");
        return renderer.get();
    };

    game::main_app app(*eng);
    app.start();
    eng->system_event("applicationStart");
    script_runner runner(*eng, std::move(plan->script), offscreen);
    run_frames(*eng, runner, opts, window);
    // The waker points at the window, which goes before the engine when this function ends.
    eng->set_waker(nullptr);
    int code = finish_run(runner, opts, offscreen);
    // Sent after finish_run, so the final screenshot shows the game before it reacts to the exit.
    eng->system_event("applicationExit");
    return code;
}

}  // namespace sim
