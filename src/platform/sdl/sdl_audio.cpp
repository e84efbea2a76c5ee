// The simulator's sound through SDL2_mixer. Effects play on mixer channels (our channel n
// is mixer channel n - 1); the music is SDL's one music stream, which sits on whichever of
// our channels it was given, so the channel numbers mean the same on every backend.
//
// SDL2_mixer itself is loaded with the first sound rather than with the program: with the
// codec and synthesizer libraries behind it, it is a fifth of the libraries the game would
// start with, and a run that plays nothing needs none of them.
#include "platform/core/lifetime.h"
#include "platform/services/audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <string_view>

namespace platform {

namespace {

// The mixer's functions, found in the library once it is loaded.
#define KX_MIXER_FUNCTIONS(X)                                                                              \
    X(Mix_Init) X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_AllocateChannels) X(Mix_ChannelFinished)          \
    X(Mix_HookMusicFinished) X(Mix_LoadMUS) X(Mix_LoadWAV_RW) X(Mix_FreeChunk) X(Mix_FreeMusic)            \
    X(Mix_PlayMusic) X(Mix_PlayChannelTimed) X(Mix_HaltChannel) X(Mix_HaltMusic) X(Mix_Pause)              \
    X(Mix_PauseMusic) X(Mix_Resume) X(Mix_ResumeMusic) X(Mix_Volume) X(Mix_VolumeMusic) X(Mix_Playing)     \
    X(Mix_PlayingMusic)

struct mixer_api {
#define KX_MIXER_FIELD(name) decltype(&::name) name = nullptr;
    KX_MIXER_FUNCTIONS(KX_MIXER_FIELD)
#undef KX_MIXER_FIELD
};

mixer_api g_mixer;

// Loads the library on the first call (it stays for the run); why it cannot be loaded, or nothing.
std::optional<std::string> load_mixer() {
    static std::optional<std::string> failure = []() -> std::optional<std::string> {
        void* lib = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
        if (!lib) return SDL_GetError();
        bool complete = true;
#define KX_MIXER_LOAD(name) \
    complete = complete && (g_mixer.name = reinterpret_cast<decltype(g_mixer.name)>(SDL_LoadFunction(lib, #name)));
        KX_MIXER_FUNCTIONS(KX_MIXER_LOAD)
#undef KX_MIXER_LOAD
        if (!complete) return SDL_GetError();
        return std::nullopt;
    }();
    return failure;
}

// The loaded mixer: only reached once load_mixer succeeded.
const mixer_api& mix() { return g_mixer; }

class sdl_sound : public sound {
public:
    sdl_sound(std::string path, Mix_Chunk* chunk) : sound(std::move(path), false), chunk(chunk) {}
    sdl_sound(std::string path, Mix_Music* music) : sound(std::move(path), true), music(music) {}
    // Freeing after the mixer closed is safe: SDL_mixer checks for its channels first.
    ~sdl_sound() override {
        if (chunk) mix().Mix_FreeChunk(chunk);
        if (music) mix().Mix_FreeMusic(music);
    }
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
};

// SDL_mixer calls its end hooks with no context, on its audio thread (or inside a halt on
// ours), so the open service's inbox is reached through this one global. The loop thread
// never calls into SDL while it holds the lock: SDL holds its own audio lock around the hooks.
constexpr int music_marker = 0;

struct inbox {
    std::vector<int> channels;  // ours; music_marker for the music
    bool drain_posted = false;
    post_function post;
    std::function<void()> drain;
};
std::mutex g_inbox_mutex;
std::shared_ptr<inbox> g_inbox;
std::atomic<bool> g_open{false};

void note_end(int channel) {
    std::lock_guard lock(g_inbox_mutex);
    if (!g_inbox) return;
    g_inbox->channels.push_back(channel);
    if (g_inbox->drain_posted || !g_inbox->post) return;
    g_inbox->drain_posted = true;
    g_inbox->post(g_inbox->drain);
}

void on_channel_done(int mixer_channel) { note_end(mixer_channel + 1); }
void on_music_done() { note_end(music_marker); }

int mixer_volume(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME)); }

// Sound libraries write their own lines to stderr while they look for a device (ALSA
// prints eight when there is no card); the platform says what happened in one line of
// its own, so their chatter is sent to /dev/null while the device opens.
class quiet_stderr {
public:
    quiet_stderr() {
        std::fflush(stderr);
        _saved = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (_saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~quiet_stderr() {
        if (_saved < 0) return;
        std::fflush(stderr);
        dup2(_saved, STDERR_FILENO);
        close(_saved);
    }
    quiet_stderr(const quiet_stderr&) = delete;
    quiet_stderr& operator=(const quiet_stderr&) = delete;

private:
    int _saved = -1;
};

// The one line that says why the run plays silently, whichever service finds it out first.
void report_no_sound(const std::string& why) {
    static std::once_flag told;
    std::call_once(told, [&] { std::cerr << "platform: no sound (" << why << "); playing silently\n"; });
}

class sdl_audio_service : public audio_service {
public:
    explicit sdl_audio_service(post_function post) : _post(std::move(post)) {}

    ~sdl_audio_service() override {
        // A drain already posted may run after this: it must find the service gone before
        // the device closes.
        _life.end();
        if (_state == state::open) close_device();
        // Only the factory makes one, after raising the flag; a later engine may open again.
        g_open = false;
    }

    bool is_open() const { return _state == state::open; }

protected:
    sound_handle do_load(const std::string& path, bool stream) override {
        if (!ensure_open()) return nullptr;
        if (stream) {
            Mix_Music* m = mix().Mix_LoadMUS(path.c_str());
            return m ? std::make_shared<sdl_sound>(path, m) : nullptr;
        }
        Mix_Chunk* c = mix().Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
        return c ? std::make_shared<sdl_sound>(path, c) : nullptr;
    }

    // Only sounds this service loaded start, so the device is open from here on.
    bool do_start(int channel, const sound& s, int loops) override {
        const auto& snd = static_cast<const sdl_sound&>(s);
        if (snd.music) {
            // SDL counts the plays of music, not the extra loops.
            if (mix().Mix_PlayMusic(snd.music, loops < 0 ? -1 : loops + 1) != 0) return false;
            _music_channel = channel;
            return true;
        }
        return mix().Mix_PlayChannelTimed(channel - 1, snd.chunk, loops < 0 ? -1 : loops, -1) != -1;
    }

    void do_halt(int channel, const sound& s) override {
        if (s.is_stream()) {
            mix().Mix_HaltMusic();
            _music_channel = 0;
        } else {
            mix().Mix_HaltChannel(channel - 1);
        }
    }

    void do_pause(int channel, const sound& s) override {
        if (s.is_stream()) mix().Mix_PauseMusic();
        else mix().Mix_Pause(channel - 1);
    }

    void do_resume(int channel, const sound& s) override {
        if (s.is_stream()) mix().Mix_ResumeMusic();
        else mix().Mix_Resume(channel - 1);
    }

    // Volumes set before the device opens reach the mixer with the first play of each channel.
    void do_volume(int channel, const sound* s, double effective) override {
        if (!is_open()) return;
        if (s && s->is_stream()) mix().Mix_VolumeMusic(mixer_volume(effective));
        else mix().Mix_Volume(channel - 1, mixer_volume(effective));
    }

    bool backend_busy(int channel) const override { return is_open() && mix().Mix_Playing(channel - 1) != 0; }
    bool one_stream_at_a_time() const override { return true; }

private:
    enum class state { unopened, open, failed };

    bool ensure_open() {
        if (_state == state::unopened) _state = open_device() ? state::open : state::failed;
        return _state == state::open;
    }

    bool open_device() {
        if (!has_sound_device(sound_device_signs_here())) {
            report_no_sound("no sound device");
            return false;
        }
        if (auto error = load_mixer()) {
            report_no_sound("SDL_mixer cannot be loaded: " + *error);
            return false;
        }
        if (auto error = start_mixer()) {
            report_no_sound(*error);
            return false;
        }
        mix().Mix_AllocateChannels(channel_count);
        auto box = std::make_shared<inbox>();
        box->post = _post;
        box->drain = _life.guard([this] { drain(); });
        {
            std::lock_guard lock(g_inbox_mutex);
            g_inbox = box;
        }
        mix().Mix_ChannelFinished(on_channel_done);
        mix().Mix_HookMusicFinished(on_music_done);
        return true;
    }

    // Why the mixer did not open; nothing when it did.
    static std::optional<std::string> start_mixer() {
        quiet_stderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
        mix().Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        // After a failed open SDL's audio stays started for the run: stopping it waits for
        // its device watcher, a tenth of a second on ALSA, and a failed open should cost nothing.
        if (mix().Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return Mix_GetError();
        return std::nullopt;
    }

    void close_device() {
        mix().Mix_ChannelFinished(nullptr);
        mix().Mix_HookMusicFinished(nullptr);
        mix().Mix_HaltChannel(-1);
        mix().Mix_HaltMusic();
        {
            std::lock_guard lock(g_inbox_mutex);
            g_inbox.reset();
        }
        forget_all();
        mix().Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool still_sounding(int channel) const {
        if (channel == _music_channel) return mix().Mix_PlayingMusic() != 0;
        return mix().Mix_Playing(channel - 1) != 0;
    }

    // An end noted for a channel that plays again by now belongs to a sound that was
    // stopped or replaced, and its owner was told then; only a silent channel has ended.
    void drain() {
        std::vector<int> channels;
        {
            std::lock_guard lock(g_inbox_mutex);
            if (!g_inbox) return;
            channels.swap(g_inbox->channels);
            g_inbox->drain_posted = false;
        }
        for (int c : channels) {
            if (c == music_marker) c = _music_channel;
            if (!valid_channel(c) || !is_busy(c) || still_sounding(c)) continue;
            if (c == _music_channel) _music_channel = 0;
            ended(c);
        }
    }

    post_function _post;
    state _state = state::unopened;
    int _music_channel = 0;
    lifetime _life;
};

bool file_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// An ALSA card's playback device is named pcmC<card>D<device>p.
bool has_playback_device(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    while (dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (name.starts_with("pcmC") && name.ends_with('p')) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

std::string env_or_empty(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

sound_device_signs sound_device_signs_here() {
    return {env_or_empty("SDL_AUDIODRIVER"), env_or_empty("PULSE_SERVER"), env_or_empty("XDG_RUNTIME_DIR")};
}

bool has_sound_device(const sound_device_signs& signs) {
    if (!signs.sdl_driver.empty() || !signs.pulse_server.empty()) return true;
    if (!signs.runtime_dir.empty() &&
        (file_exists(signs.runtime_dir + "/pulse/native") || file_exists(signs.runtime_dir + "/pipewire-0")))
        return true;
    return has_playback_device(signs.devices);
}

std::unique_ptr<audio_service> make_sdl_audio_service(post_function post) {
    if (g_open.exchange(true)) {
        report_no_sound("the sound device is already open");
        return std::make_unique<silent_audio_service>();
    }
    return std::make_unique<sdl_audio_service>(std::move(post));
}

bool is_sdl_audio_service(const audio_service& service) {
    return dynamic_cast<const sdl_audio_service*>(&service) != nullptr;
}

bool sdl_audio_is_open(const audio_service& service) {
    auto* sdl = dynamic_cast<const sdl_audio_service*>(&service);
    return sdl && sdl->is_open();
}

}  // namespace platform
