#pragma once
// The app's sounds by id: one looping music track ("audio/m_<id>.mp3") and any number of
// short effects ("audio/s_<id>.mp3"), found under "res/", then "kobaltix_app/", then
// "kobaltix/". The app values "Settings.Music" and "Settings.Sound" switch them: 0 is off,
// anything else (or nothing) on. The switches are read at every call, so switching off
// does not silence what already plays. Effects take channels 2 to 32; the music takes the
// channel the platform gives it.
#include "kobaltix/core/registry.h"
#include "platform/core/lifetime.h"
#include "platform/services/audio.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kx {

class mgr_res;
class mod_utils;

class mgr_audio : public module {
public:
    static constexpr const char* module_name = "kobaltix.mgr_audio";
    static constexpr int first_sound_channel = 2;
    static constexpr int last_sound_channel = 32;

    explicit mgr_audio(registry& reg);
    ~mgr_audio() override;

    // No music, no effects; on the apple store the sound mixes with other apps' sound.
    void init();

    // Loops the track for ever; nothing when music is off or the track already plays. A
    // track whose file is missing stops the current one and plays nothing.
    void playMusic(const std::string& id);
    void stopMusic();
    // Plays the effect `times` times in a row (once when not given).
    void playSound(const std::string& id, std::optional<int> times = std::nullopt);
    void stopSound();
    void pauseSound();
    void resumeSound();
    void pauseMusic();
    void resumeMusic();
    void stopAudio();
    void pauseAudio();
    void resumeAudio();

    int music_channel() const { return _music_channel; }  // -1 when no music plays
    const std::string& music_id() const { return _music_id; }
    // The channels effects play on, in the order they started.
    std::vector<int> sound_channels() const;

    bool music_on();
    bool sound_on();

private:
    struct playing_sound {
        int channel;
        uint64_t serial;  // which start it was: a channel is reused as soon as it is free
    };
    platform::audio_service& audio() { return _engine.audio(); }
    bool switched_on(const char* key);
    int pick_sound_channel() const;
    void sound_ended(uint64_t serial);
    void forget_channel(int channel);

    registry& _registry;
    platform::engine& _engine;
    mgr_res& _res;
    int _music_channel = -1;
    platform::sound_handle _music_handle;
    std::string _music_id;
    std::vector<playing_sound> _sounds;
    uint64_t _next_serial = 1;
    // Ends reported after this module is gone find nothing to update.
    platform::lifetime _life;
};

}  // namespace kx
