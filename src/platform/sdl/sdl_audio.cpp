// The simulator's sound through SDL2_mixer. Effects play on mixer channels (our channel n
// is mixer channel n - 1); the music is SDL's one music stream, which sits on whichever of
// our channels it was given, so the channel numbers mean the same on every backend.
#include "platform/services/audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <mutex>

namespace platform {

namespace {

class sdl_sound : public sound {
public:
    sdl_sound(std::string path, Mix_Chunk* chunk) : sound(std::move(path), false), chunk(chunk) {}
    sdl_sound(std::string path, Mix_Music* music) : sound(std::move(path), true), music(music) {}
    // Freeing after the mixer closed is safe: SDL_mixer checks for its channels first.
    ~sdl_sound() override {
        if (chunk) Mix_FreeChunk(chunk);
        if (music) Mix_FreeMusic(music);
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

class sdl_audio_service : public audio_service {
public:
    explicit sdl_audio_service(post_function post) : _alive(std::make_shared<bool>(true)) {
        if (!open_device()) return;
        _opened = true;
        Mix_AllocateChannels(channel_count);
        auto box = std::make_shared<inbox>();
        box->post = std::move(post);
        std::weak_ptr<bool> alive = _alive;
        box->drain = [this, alive] {
            if (alive.lock()) drain();
        };
        {
            std::lock_guard lock(g_inbox_mutex);
            g_inbox = box;
        }
        Mix_ChannelFinished(on_channel_done);
        Mix_HookMusicFinished(on_music_done);
    }

    bool open_device() {
        quiet_stderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            _error = SDL_GetError();
            return false;
        }
        _subsystem = true;
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            _error = Mix_GetError();
            return false;
        }
        return true;
    }

    ~sdl_audio_service() override {
        _alive.reset();
        if (_opened) {
            Mix_ChannelFinished(nullptr);
            Mix_HookMusicFinished(nullptr);
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            {
                std::lock_guard lock(g_inbox_mutex);
                g_inbox.reset();
            }
            forget_all();
            Mix_CloseAudio();
        }
        if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Only the factory makes one, after raising the flag; a later engine may open again.
        g_open = false;
    }

    bool ok() const { return _opened; }
    const std::string& error() const { return _error; }

protected:
    sound_handle do_load(const std::string& path, bool stream) override {
        if (stream) {
            Mix_Music* m = Mix_LoadMUS(path.c_str());
            return m ? std::make_shared<sdl_sound>(path, m) : nullptr;
        }
        Mix_Chunk* c = Mix_LoadWAV(path.c_str());
        return c ? std::make_shared<sdl_sound>(path, c) : nullptr;
    }

    bool do_start(int channel, const sound& s, int loops) override {
        const auto& snd = static_cast<const sdl_sound&>(s);
        if (snd.music) {
            // SDL counts the plays of music, not the extra loops.
            if (Mix_PlayMusic(snd.music, loops < 0 ? -1 : loops + 1) != 0) return false;
            _music_channel = channel;
            return true;
        }
        return Mix_PlayChannel(channel - 1, snd.chunk, loops < 0 ? -1 : loops) != -1;
    }

    void do_halt(int channel, const sound& s) override {
        if (s.is_stream()) {
            Mix_HaltMusic();
            _music_channel = 0;
        } else {
            Mix_HaltChannel(channel - 1);
        }
    }

    void do_pause(int channel, const sound& s) override {
        if (s.is_stream()) Mix_PauseMusic();
        else Mix_Pause(channel - 1);
    }

    void do_resume(int channel, const sound& s) override {
        if (s.is_stream()) Mix_ResumeMusic();
        else Mix_Resume(channel - 1);
    }

    void do_volume(int channel, const sound* s, double effective) override {
        if (s && s->is_stream()) Mix_VolumeMusic(mixer_volume(effective));
        else Mix_Volume(channel - 1, mixer_volume(effective));
    }

    bool backend_busy(int channel) const override { return Mix_Playing(channel - 1) != 0; }
    bool one_stream_at_a_time() const override { return true; }

private:
    bool still_sounding(int channel) const {
        if (channel == _music_channel) return Mix_PlayingMusic() != 0;
        return Mix_Playing(channel - 1) != 0;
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

    std::shared_ptr<bool> _alive;
    bool _subsystem = false;
    bool _opened = false;
    std::string _error;
    int _music_channel = 0;
};

}  // namespace

std::unique_ptr<audio_service> make_sdl_audio_service(post_function post) {
    static std::once_flag told;
    auto silent = [&](const std::string& why) -> std::unique_ptr<audio_service> {
        std::call_once(told, [&] { std::cerr << "platform: no sound (" << why << "); playing silently\n"; });
        return std::make_unique<silent_audio_service>();
    };
    if (g_open.exchange(true)) return silent("the sound device is already open");
    auto service = std::make_unique<sdl_audio_service>(std::move(post));
    if (!service->ok()) {
        std::string why = service->error();
        service.reset();
        return silent(why);
    }
    return service;
}

bool is_sdl_audio_service(const audio_service& service) {
    return dynamic_cast<const sdl_audio_service*>(&service) != nullptr;
}

}  // namespace platform
