/*
 * Plays one looping track and overlapping effects through the platform's audio service, and
 * records the channel each was started on. playSound adds an entry to _sounds, and the end
 * callback takes it out again through sound_ended. The stop, pause and resume methods work from
 * these records, so a record must not outlive its claim on a channel.
 */
#include "kobaltix/res/mgr_audio.h"

#include "kobaltix/res/mgr_res.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"

#include <algorithm>

namespace kx {

mgr_audio::mgr_audio(registry& reg)
    : _registry(reg), _engine(reg.engine()), _res(reg.get<mgr_res>()) {}

mgr_audio::~mgr_audio() = default;

void mgr_audio::init() {
    _music_channel = -1;
    _music_handle.reset();
    _music_id.clear();
    _sounds.clear();
    if (_registry.get<mod_utils>().get_target() == "apple") audio().set_mix_with_others(true);
}

bool mgr_audio::switched_on(const char* key) {
    // The data store is built after this module; before its sections exist nothing is off.
    if (!_registry.is_known("kobaltix.mod_data")) return true;
    auto& data = _registry.get<mod_data>();
    if (!data.has_section("app")) return true;
    auto value = to_number(data.get("app", key));
    return !value || *value != 0;
}

bool mgr_audio::music_on() { return switched_on("Settings.Music"); }
bool mgr_audio::sound_on() { return switched_on("Settings.Sound"); }

std::vector<int> mgr_audio::sound_channels() const {
    std::vector<int> out;
    for (const auto& s : _sounds) out.push_back(s.channel);
    return out;
}

// The platform picks the music's channel, which may be one an effect is still listed on. If that
// entry stayed, stopSound would stop the music and pauseSound would pause it.
void mgr_audio::forget_channel(int channel) {
    std::erase_if(_sounds, [&](const playing_sound& s) { return s.channel == channel; });
}

void mgr_audio::playMusic(const std::string& id) {
    if (!music_on() || id == _music_id) return;
    stopMusic();
    auto handle = _res.loadStream("audio/m_" + id + ".mp3");
    if (!handle) return;
    int channel = audio().play(handle, {0, -1, {}});
    // Channel 0 means nothing started. No id is recorded then, so the same track can be asked for
    // again.
    if (channel == 0) return;
    _music_handle = std::move(handle);
    _music_id = id;
    _music_channel = channel;
    forget_channel(channel);
}

void mgr_audio::stopMusic() {
    if (_music_channel == -1) return;
    int channel = _music_channel;
    // The channel and id are cleared before the stop, while the handle is held until after it.
    _music_channel = -1;
    _music_id.clear();
    audio().stop(channel);
    _music_handle.reset();
}

// The music's channel is passed over too: an effect started there would stop the music.
int mgr_audio::pick_sound_channel() const {
    // With effects on 2 and 3 and the music on 4, this gives 5. When no channel is free the first
    // one is given again.
    for (int c = first_sound_channel; c <= last_sound_channel; ++c)
        if (c != _music_channel &&
            std::none_of(_sounds.begin(), _sounds.end(), [&](const playing_sound& s) { return s.channel == c; }))
            return c;
    return first_sound_channel;
}

void mgr_audio::playSound(const std::string& id, std::optional<int> times) {
    if (!sound_on()) return;
    auto handle = _res.loadSound("audio/s_" + id + ".mp3");
    if (!handle) return;
    // The serial is taken before the start because the callback needs it, while the channel is
    // known only afterwards. When a channel is reused, the end of the earlier effect therefore
    // removes its own entry and not the newer one.
    uint64_t serial = _next_serial++;
    auto on_end = _life.guard([this, serial](const platform::play_end&) { sound_ended(serial); });
    // The platform counts repeats after the first play: 3 times is passed as 2, and no count as 0.
    int channel = audio().play(handle, {pick_sound_channel(), times ? *times - 1 : 0, on_end});
    if (channel == 0) return;
    _sounds.push_back({channel, serial});
}

void mgr_audio::sound_ended(uint64_t serial) {
    std::erase_if(_sounds, [&](const playing_sound& s) { return s.serial == serial; });
}

void mgr_audio::stopSound() {
    // Each stop reports its end at once, so the list is emptied before the first stop.
    auto stopping = std::move(_sounds);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly.
    _sounds.clear();
    for (const auto& s : stopping) audio().stop(s.channel);
}

void mgr_audio::pauseSound() {
    // sound_channels returns a copy, so an entry removed from _sounds meanwhile does not disturb
    // the loop.
    for (int c : sound_channels())
        if (audio().is_playing(c)) audio().pause(c);
}

void mgr_audio::resumeSound() {
    for (int c : sound_channels())
        if (audio().is_paused(c)) audio().resume(c);
}

void mgr_audio::pauseMusic() {
    if (_music_channel != -1 && audio().is_playing(_music_channel)) audio().pause(_music_channel);
}

void mgr_audio::resumeMusic() {
    if (_music_channel != -1 && audio().is_paused(_music_channel)) audio().resume(_music_channel);
}

void mgr_audio::stopAudio() {
    stopSound();
    stopMusic();
}

void mgr_audio::pauseAudio() {
    pauseSound();
    pauseMusic();
}

void mgr_audio::resumeAudio() {
    resumeSound();
    resumeMusic();
}

}  // namespace kx
