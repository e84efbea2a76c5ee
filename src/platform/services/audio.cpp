/*
 * Keeps one optional slot per channel and drives the backend through the do_ calls, so a slot
 * holds a sound only between a successful do_start and the close or reset of that slot. Stops and
 * natural ends both go through close_slot, which runs the owner's callback inside the call; that
 * callback may call play again, so slots can change under a running method. The recording backend
 * at the end logs requests instead of making sound.
 */
#include "platform/services/audio.h"

#include "platform/core/files.h"

#include <algorithm>

namespace platform {

int audio_service::play(const sound_handle& s, play_options opts) {
    if (!s) return 0;
    // With no channel free this becomes 0, which valid_channel rejects, so play gives 0.
    int channel = opts.channel == 0 ? free_channel() : opts.channel;
    if (!valid_channel(channel)) return 0;
    // The owner of a stopped sound hears of it at once and may start another in its place.
    for (int tries = 0; tries < 3 && is_busy(channel); ++tries) stop(channel);
    if (s->is_stream() && one_stream_at_a_time())
        for (int c = 1; c <= channel_count; ++c)
            if (c != channel && _slots[c] && _slots[c]->s->is_stream()) stop(c);
    // Stopping another stream ran its callback, which may have started a sound here, so the
    // channel is checked again before its slot is overwritten.
    if (is_busy(channel) || !do_start(channel, *s, opts.loops)) return 0;
    // Filled only after do_start succeeds: a refused play leaves the channel free and never calls
    // on_complete.
    _slots[channel] = slot{s, std::move(opts.on_complete), false};
    do_volume(channel, s.get(), effective_volume(channel));
    return channel;
}

void audio_service::stop(int channel) {
    if (channel == 0) {
        // A sound started by a callback during this loop survives on a channel already passed, but
        // is stopped on a later one.
        for (int c = 1; c <= channel_count; ++c) stop(c);
        return;
    }
    if (!valid_channel(channel)) return;
    // Halting comes first because it needs the sound that close_slot takes out of the slot.
    if (_slots[channel]) do_halt(channel, *_slots[channel]->s);
    close_slot(channel, false);
}

void audio_service::pause(int channel) {
    if (channel == 0) {
        for (int c = 1; c <= channel_count; ++c) pause(c);
        return;
    }
    if (!is_playing(channel)) return;
    do_pause(channel, *_slots[channel]->s);
    _slots[channel]->paused = true;
}

void audio_service::resume(int channel) {
    if (channel == 0) {
        for (int c = 1; c <= channel_count; ++c) resume(c);
        return;
    }
    if (!is_paused(channel)) return;
    do_resume(channel, *_slots[channel]->s);
    _slots[channel]->paused = false;
}

bool audio_service::is_playing(int channel) const {
    return valid_channel(channel) && _slots[channel] && !_slots[channel]->paused;
}

bool audio_service::is_paused(int channel) const {
    return valid_channel(channel) && _slots[channel] && _slots[channel]->paused;
}

bool audio_service::is_busy(int channel) const { return valid_channel(channel) && _slots[channel].has_value(); }

sound_handle audio_service::sound_on(int channel) const { return is_busy(channel) ? _slots[channel]->s : nullptr; }

int audio_service::free_channel() const {
    for (int c = 1; c <= channel_count; ++c)
        if (!_slots[c] && !backend_busy(c)) return c;
    return 0;
}

void audio_service::set_volume(double v, int channel) {
    if (channel != 0 && !valid_channel(channel)) return;
    // Kept for idle channels too, so a later play starts at it; master 0.5 and channel 0.4 give
    // 0.2.
    _volumes[channel] = std::clamp(v, 0.0, 1.0);
    for (int c = 1; c <= channel_count; ++c)
        if (channel == 0 || c == channel) do_volume(c, _slots[c] ? _slots[c]->s.get() : nullptr, effective_volume(c));
}

double audio_service::volume(int channel) const {
    if (channel != 0 && !valid_channel(channel)) return 0;
    return _volumes[channel];
}

void audio_service::set_mix_with_others(bool on) {
    _mix_with_others = on;
    do_mix_with_others(on);
}

void audio_service::ended(int channel) {
    // An end reported for an already emptied channel is ignored, so no owner is told twice.
    if (is_busy(channel)) close_slot(channel, true);
}

void audio_service::forget_all() {
    for (auto& s : _slots) s.reset();
}

void audio_service::close_slot(int channel, bool completed) {
    if (!_slots[channel]) return;
    // The local keeps the sound and callback alive even if the callback refills this slot.
    slot done = std::move(*_slots[channel]);
    _slots[channel].reset();
    if (done.on_complete) done.on_complete(play_end{channel, completed});
}

double audio_service::effective_volume(int channel) const { return _volumes[0] * _volumes[channel]; }

// ---- recording fake

sound_handle recording_audio_service::do_load(const std::string& path, bool stream) {
    // Recorded before the check, so failed loads are listed too.
    loads.push_back(path);
    if (!file_system::exists(path) || file_system::is_directory(path)) return nullptr;
    return std::make_shared<sound>(path, stream);
}

bool recording_audio_service::do_start(int channel, const sound& s, int loops) {
    if (refuse_plays) return false;
    plays.push_back({s.path(), channel, loops, s.is_stream()});
    return true;
}

}  // namespace platform
