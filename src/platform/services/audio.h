#pragma once
// The app's sound: numbered channels 1 to 32, each playing one loaded sound (an effect, or a
// music stream) once, a number of times or for ever; per-channel and master volume; pause
// and resume; and the phone's audio-session choice of mixing with other apps' sound.
//
// The bookkeeping of the channels lives here, once, for every backend: SDL2_mixer for the
// simulator, silence when there is no sound device, and a recording fake for the tests.
// Everything runs on the loop thread. A sound that ends by itself is reported by its
// backend in a later frame; a sound stopped or replaced is reported at once, from inside the
// call that stopped it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A loaded sound. Holding the handle keeps the sound; a channel holds it while it plays, so
// dropping the last handle during play is safe.
class sound {
public:
    sound(std::string path, bool stream) : _path(std::move(path)), _stream(stream) {}
    virtual ~sound() = default;
    sound(const sound&) = delete;
    sound& operator=(const sound&) = delete;

    const std::string& path() const { return _path; }
    // Loaded for music: decoded while it plays rather than all at once.
    bool is_stream() const { return _stream; }

private:
    std::string _path;
    bool _stream;
};
using sound_handle = std::shared_ptr<sound>;

struct play_end {
    int channel = 0;
    bool completed = false;  // false: stopped, or replaced by another sound
};

struct play_options {
    int channel = 0;  // 0: the lowest free channel
    int loops = 0;    // extra plays after the first; below 0 loops for ever
    std::function<void(const play_end&)> on_complete;
};

class audio_service {
public:
    static constexpr int channel_count = 32;

    audio_service() = default;
    virtual ~audio_service() = default;
    audio_service(const audio_service&) = delete;
    audio_service& operator=(const audio_service&) = delete;

    // nullptr when the file is missing or no sound.
    sound_handle load_sound(const std::string& path) { return do_load(path, false); }
    sound_handle load_stream(const std::string& path) { return do_load(path, true); }

    // Starts the sound; gives its channel, or 0 when it did not start (no sound, no free
    // channel, a channel out of range, or the backend refused). A busy channel asked for by
    // number is stopped first.
    int play(const sound_handle& s, play_options opts = {});
    // Channel 0: every channel.
    void stop(int channel = 0);
    void pause(int channel = 0);
    void resume(int channel = 0);

    bool is_playing(int channel) const;  // started, not yet ended, not paused
    bool is_paused(int channel) const;
    bool is_busy(int channel) const;     // playing or paused
    // The sound on a busy channel, else nullptr.
    sound_handle sound_on(int channel) const;
    // 0 when all are busy.
    int free_channel() const;

    // From 0 to 1, clamped. Channel 0 is the master volume, which scales every channel.
    void set_volume(double volume, int channel = 0);
    double volume(int channel = 0) const;

    // On a phone: whether the app's sound mixes with other apps' sound instead of silencing it.
    void set_mix_with_others(bool on);
    bool mix_with_others() const { return _mix_with_others; }

protected:
    // The backend's part. do_start gives false when the sound could not start.
    virtual sound_handle do_load(const std::string& path, bool stream) = 0;
    virtual bool do_start(int channel, const sound& s, int loops) = 0;
    virtual void do_halt(int channel, const sound& s) = 0;
    virtual void do_pause(int channel, const sound& s) = 0;
    virtual void do_resume(int channel, const sound& s) = 0;
    // The volume the channel is to play at: its own times the master volume.
    virtual void do_volume(int channel, const sound* s, double effective) = 0;
    virtual void do_mix_with_others(bool on) {}
    // Whether the backend still plays something on a channel this bookkeeping thinks free.
    virtual bool backend_busy(int channel) const { return false; }
    // Backends that play only one stream at a time: a second stream stops the first.
    virtual bool one_stream_at_a_time() const { return false; }

    // The backend reports that the sound on the channel ended by itself.
    void ended(int channel);
    // Lets go of every sound without telling their owners: for a backend shutting down.
    void forget_all();
    static bool valid_channel(int channel) { return channel >= 1 && channel <= channel_count; }

private:
    struct slot {
        sound_handle s;
        std::function<void(const play_end&)> on_complete;
        bool paused = false;
    };
    // Empties the slot before telling its owner, so the owner may play on it again at once.
    void close_slot(int channel, bool completed);
    double effective_volume(int channel) const;

    std::array<std::optional<slot>, channel_count + 1> _slots;  // index 0 unused
    std::array<double, channel_count + 1> _volumes = [] {
        std::array<double, channel_count + 1> v{};
        v.fill(1.0);
        return v;
    }();
    bool _mix_with_others = false;
};

// No sound device: nothing loads, so nothing plays.
class silent_audio_service : public audio_service {
protected:
    sound_handle do_load(const std::string&, bool) override { return nullptr; }
    bool do_start(int, const sound&, int) override { return false; }
    void do_halt(int, const sound&) override {}
    void do_pause(int, const sound&) override {}
    void do_resume(int, const sound&) override {}
    void do_volume(int, const sound*, double) override {}
};

// For tests: loads any file that exists, plays nothing audible and records what it was asked.
class recording_audio_service : public audio_service {
public:
    struct play_record {
        std::string path;
        int channel = 0;
        int loops = 0;
        bool stream = false;
    };
    std::vector<std::string> loads;
    std::vector<play_record> plays;
    std::vector<int> halts, pauses, resumes;  // channels, in order
    // The effective volume each channel was last given.
    std::array<double, channel_count + 1> applied_volume{};
    // Set to refuse every play, as a device does when its audio is taken.
    bool refuse_plays = false;

    // The sound on the channel ends by itself, as if it had played to its end.
    void finish(int channel) { ended(channel); }

protected:
    sound_handle do_load(const std::string& path, bool stream) override;
    bool do_start(int channel, const sound& s, int loops) override;
    void do_halt(int channel, const sound&) override { halts.push_back(channel); }
    void do_pause(int channel, const sound&) override { pauses.push_back(channel); }
    void do_resume(int channel, const sound&) override { resumes.push_back(channel); }
    void do_volume(int channel, const sound*, double effective) override { applied_volume[channel] = effective; }
};

// Hands a function to the loop thread (the engine's post); SDL reports ends on its own thread.
using post_function = std::function<void(std::function<void()>)>;

// SDL2_mixer on the default (or $SDL_AUDIODRIVER) device. The device is opened with the first
// sound loaded, which the framework does only to play it, so a run that plays nothing never
// opens it. When another SDL service is open this gives a silent service; when the machine
// has no sound device, or the device does not open, the service plays silently from then
// on. Either is said once on stderr, in one line.
std::unique_ptr<audio_service> make_sdl_audio_service(post_function post);
// Whether the service make_sdl_audio_service gave plays through SDL.
bool is_sdl_audio_service(const audio_service& service);
// Whether that service has its device open.
bool sdl_audio_is_open(const audio_service& service);

// What tells a sound device is there: the driver the run asks SDL for, a sound server's
// socket, or an ALSA playback device. With none, SDL's audio is not even started: on a
// machine without a card its ALSA driver starts a device watcher that every close waits for.
struct sound_device_signs {
    std::string sdl_driver;    // $SDL_AUDIODRIVER
    std::string pulse_server;  // $PULSE_SERVER
    std::string runtime_dir;   // $XDG_RUNTIME_DIR, where sound servers keep their sockets
    std::string devices = "/dev/snd";
};
sound_device_signs sound_device_signs_here();
bool has_sound_device(const sound_device_signs& signs);

}  // namespace platform
