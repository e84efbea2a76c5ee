#pragma once
// The loop and the services it steps. One thread runs everything, in this order each
// frame: input, timers and transitions (with posted completions and frame listeners),
// pending scene changes, then drawing. Worker threads only post completions.
#include "platform/services/ads_library.h"
#include "platform/services/analytics.h"
#include "platform/services/audio.h"
#include "platform/core/clock.h"
#include "platform/services/device.h"
#include "platform/services/game_network.h"
#include "platform/core/display_object.h"
#include "platform/core/event.h"
#include "platform/core/files.h"
#include "platform/services/http.h"
#include "platform/core/input.h"
#include "platform/services/local_notifications.h"
#include "platform/services/native_dialogs.h"
#include "platform/core/renderer.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scheduler.h"
#include "platform/services/share_sheet.h"
#include "platform/services/social_plugin.h"
#include "platform/services/vibration.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>

namespace platform {

struct engine_config {
    double content_width = 640, content_height = 1136;
    int fps = 30;
};

class engine {
public:
    engine(std::unique_ptr<clock> clk, file_system files, device_profile device, engine_config cfg = {});
    ~engine();
    engine(const engine&) = delete;
    engine& operator=(const engine&) = delete;

    clock& clk() { return *_clock; }
    int64_t now() const { return _clock->now_ms(); }
    virtual_clock* virtual_time() { return dynamic_cast<virtual_clock*>(_clock.get()); }
    scheduler& timers() { return _sched; }
    scene_manager& scenes() { return *_scenes; }
    input_router& input() { return _input; }
    file_system& files() { return _files; }
    device_profile& device() { return _device; }
    // The sound; silent unless the simulator (or a test) puts a service in.
    audio_service& audio() { return *_audio; }
    void set_audio(std::unique_ptr<audio_service> a) {
        _audio = a ? std::move(a) : std::make_unique<silent_audio_service>();
    }
    // The vibration motor; the desktop has none unless a test puts in a fake.
    vibration_service& vibration() { return *_vibration; }
    void set_vibration(std::unique_ptr<vibration_service> v) {
        _vibration = v ? std::move(v) : std::make_unique<no_motor>();
    }
    // The analytics library; the simulator's silent one unless a test puts in a fake.
    analytics_service& analytics() { return *_analytics; }
    void set_analytics(std::unique_ptr<analytics_service> a) {
        _analytics = a ? std::move(a) : std::make_unique<silent_analytics_service>();
    }
    // The ad networks' library; the simulator's, which starts none, unless a test puts in a fake.
    ads_library& ads() { return *_ads; }
    void set_ads(std::unique_ptr<ads_library> a) { _ads = a ? std::move(a) : std::make_unique<no_ads_library>(); }
    // The social-network plugin; the simulator's sample player unless a test puts in a fake.
    social_plugin& social() { return *_social; }
    void set_social(std::unique_ptr<social_plugin> s);
    // The game network; the desktop's, which never logs in, unless a test puts in a fake.
    game_network& games() { return *_games; }
    void set_games(std::unique_ptr<game_network> g) {
        _games = g ? std::move(g) : std::make_unique<no_game_network>();
    }
    // Local notifications and the share popup / mail composer, which the desktop only records.
    local_notifications& notifications() { return _notifications; }
    share_sheet& shares() { return _share_sheet; }
    // HTTP; libcurl on a worker thread unless a test puts in a fake.
    http_client& http() { return *_http; }
    void set_http(std::unique_ptr<http_client> h);
    const engine_config& config() const { return _cfg; }
    double content_width() const { return _cfg.content_width; }
    double content_height() const { return _cfg.content_height; }

    // The app's tree: the scene layer first, anything added later above it.
    const std::shared_ptr<group>& stage() const { return _stage; }
    // The simulator's own dialogs (native alert, activity indicator), above the app.
    const std::shared_ptr<group>& native_layer() const { return _native; }
    // The native alert and activity indicator; the simulator's own unless replaced. A
    // replacement (a test's fake) goes in before anything wraps the alert operation.
    native_dialogs& dialogs() { return *_dialogs; }
    void set_dialogs(std::unique_ptr<native_dialogs> d);

    // The runtime bus: "system" events (data.type), "key" events (data.keyName, phase),
    // "enterFrame", and framework notices.
    event_target& runtime() { return _runtime; }

    // From any thread: fn runs on the loop thread in the next frame.
    void post(std::function<void()> fn);
    // Called on the posting thread after each post, so a loop asleep until its next event
    // wakes to run the completion. Once set_waker returns, the old one is no longer called.
    void set_waker(std::function<void()> fn);

    // Queued input, delivered at the start of the next frame.
    void queue_touch(const std::string& phase, double x, double y);
    void queue_key(const std::string& key_name, const std::string& phase);
    // Typed text, or an editing key ("backspace", "return"), for the field that has the
    // keyboard focus, delivered with the next frame's input in the order queued.
    void queue_text(const std::string& text);
    void queue_text_key(const std::string& key);
    // A system event ("applicationStart", "applicationSuspend", ...) delivered now.
    void system_event(const std::string& type);
    // A key delivered now; true when a listener consumed it.
    bool key_event(const std::string& key_name, const std::string& phase);

    // Sprites and emitters move once a frame while they are in the tree.
    void animate(const object_ptr& obj);

    // One frame at the clock's current time. It draws only when something may have changed
    // what the screen shows since the last drawing: input delivered, a timer fired or a
    // transition moved, a completion ran, a frame listener or a playing sprite or emitter
    // ran, a system or key event went out, or a redraw was asked for.
    void frame();
    // For changes the loop's own steps do not see: a new renderer, a window exposed or resized.
    void request_redraw() { _redraw = true; }
    int64_t draw_count() const { return _draws; }

    // Real time: when the next frame is worth running. While anything may move on its own
    // (queued input or completions, a frame listener, a running transition or animation, a
    // redraw asked for) that is the next slot of the frame grid; else the slot at which the
    // next timer or delayed transition is due; -1 when only input or a posted completion
    // can change anything.
    int64_t next_frame_due() const;
    // Real time: a loop that slept or fell behind runs its next frame in the slot t falls in,
    // rather than running the slots it missed one after another.
    void skip_frames_to(int64_t t);
    // Virtual clock only: runs the frames due in the next ms milliseconds, at their exact times.
    void advance(int64_t ms);
    // Time of frame k.
    int64_t frame_time(int64_t k) const { return k * 1000 / _cfg.fps; }
    int64_t frame_count() const { return _frames; }

    void set_renderer(renderer* r) {
        _renderer = r;
        _redraw = true;
    }
    renderer* get_renderer() const { return _renderer; }
    color background{0, 0, 0, 1};

    // Launch settings of the build and the command line ("server", ...), read by the framework.
    nlohmann::json settings = nlohmann::json::object();

    // The general-purpose random numbers (not the seeded generator of the framework).
    std::mt19937& rng() { return _rng; }
    void seed_rng(uint32_t seed) { _rng.seed(seed); }

    void set_status_bar_hidden(bool hidden) { _status_bar_hidden = hidden; }
    bool status_bar_hidden() const { return _status_bar_hidden; }

    void request_quit() { _quit = true; }
    bool quit_requested() const { return _quit; }

private:
    bool run_posted();
    bool posted_waiting() const;
    // True when a sprite or emitter in the tree moves in this update.
    bool update_animated(int64_t now);
    bool animating() const;
    // Anything that changes the screen at every frame, whatever the time.
    bool has_frame_work() const;
    int64_t first_slot_at(int64_t t) const;

    std::unique_ptr<clock> _clock;
    file_system _files;
    device_profile _device;
    engine_config _cfg;
    scheduler _sched;
    std::shared_ptr<group> _stage;
    std::shared_ptr<group> _native;
    std::unique_ptr<scene_manager> _scenes;
    input_router _input;
    event_target _runtime;
    renderer* _renderer = nullptr;

    mutable std::mutex _post_mutex;
    std::deque<std::function<void()>> _posted;
    std::function<void()> _waker;  // under _post_mutex
    // Goes before the post queue: an SDL service posts there from its own thread until it closes.
    std::unique_ptr<audio_service> _audio = std::make_unique<silent_audio_service>();
    std::unique_ptr<vibration_service> _vibration = std::make_unique<no_motor>();
    std::unique_ptr<analytics_service> _analytics = std::make_unique<silent_analytics_service>();
    std::unique_ptr<ads_library> _ads = std::make_unique<no_ads_library>();
    std::unique_ptr<game_network> _games = std::make_unique<no_game_network>();
    local_notifications _notifications;
    share_sheet _share_sheet;
    // After the post queue: its worker posts there until it is joined.
    std::unique_ptr<http_client> _http;
    // Posts its answers to the loop, from the loop thread only.
    std::unique_ptr<social_plugin> _social;
    struct queued_input {
        enum kind_t { touch, key, text, text_key } kind;
        std::string a, phase;
        double x, y;
    };
    std::deque<queued_input> _input_queue;
    std::vector<object_ref> _animated;
    int64_t _frames = 0;
    int64_t _draws = 0;
    bool _redraw = true;  // the first frame has never been drawn
    bool _quit = false;
    bool _status_bar_hidden = false;
    std::mt19937 _rng;
    std::unique_ptr<native_dialogs> _dialogs;  // draws into the native layer: goes first
};

}  // namespace platform
