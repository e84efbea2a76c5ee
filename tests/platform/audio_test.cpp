#include "platform/services/audio.h"

#include "platform/services/engine.h"
#include "support/test_env.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

using namespace platform;

namespace {

// Channel bookkeeping, shared by every backend, seen through the recording one.
class audio_channels : public ::testing::Test {
protected:
    audio_channels() {
        file = dir.write("s.mp3", "x");
        stream_file = dir.write("m.mp3", "x");
    }
    sound_handle effect() { return audio.load_sound(file); }
    // Plays and notes how its sound ended.
    int play_noted(int channel = 0, int loops = 0) {
        return audio.play(effect(), {channel, loops, [this](const play_end& e) { ends.push_back(e); }});
    }

    test::temp_dir dir;
    std::string file, stream_file;
    recording_audio_service audio;
    std::vector<play_end> ends;
};

TEST_F(audio_channels, plays_go_to_the_lowest_free_channel_and_free_it_when_they_end) {
    EXPECT_EQ(play_noted(), 1);
    EXPECT_EQ(play_noted(), 2);
    EXPECT_EQ(play_noted(0, 4), 3);
    EXPECT_EQ(audio.plays.back().loops, 4);
    audio.finish(2);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].channel, 2);
    EXPECT_TRUE(ends[0].completed);
    EXPECT_FALSE(audio.is_busy(2));
    EXPECT_EQ(play_noted(), 2);
}

TEST_F(audio_channels, a_busy_channel_asked_for_by_number_is_stopped_first) {
    play_noted(5);
    ASSERT_EQ(play_noted(5), 5);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].channel, 5);
    EXPECT_FALSE(ends[0].completed);
    EXPECT_EQ(audio.halts, std::vector<int>{5});
    EXPECT_TRUE(audio.is_playing(5));
}

TEST_F(audio_channels, nothing_starts_without_a_sound_a_channel_or_the_backends_consent) {
    EXPECT_EQ(audio.load_sound(dir / "missing.mp3"), nullptr);
    EXPECT_EQ(audio.play(nullptr), 0);
    EXPECT_EQ(audio.play(effect(), {33}), 0);
    EXPECT_EQ(audio.play(effect(), {-1}), 0);
    for (int c = 1; c <= audio_service::channel_count; ++c) ASSERT_EQ(play_noted(), c);
    EXPECT_EQ(audio.free_channel(), 0);
    EXPECT_EQ(play_noted(), 0) << "all 32 are busy";
    audio.stop();
    audio.refuse_plays = true;
    EXPECT_EQ(play_noted(), 0);
    EXPECT_FALSE(audio.is_busy(1));
}

TEST_F(audio_channels, stop_pause_and_resume_act_on_one_channel_or_all) {
    play_noted();
    play_noted();
    play_noted();
    audio.pause(2);
    EXPECT_TRUE(audio.is_paused(2));
    EXPECT_FALSE(audio.is_playing(2));
    EXPECT_TRUE(audio.is_busy(2));
    audio.pause(2);
    EXPECT_EQ(audio.pauses, std::vector<int>{2}) << "a paused channel is not paused twice";

    audio.pause();
    EXPECT_EQ(audio.pauses, (std::vector<int>{2, 1, 3}));
    audio.resume(3);
    audio.resume();
    EXPECT_EQ(audio.resumes, (std::vector<int>{3, 1, 2}));

    audio.stop();
    ASSERT_EQ(ends.size(), 3u);
    for (const auto& e : ends) EXPECT_FALSE(e.completed);
    EXPECT_EQ(audio.free_channel(), 1);
}

TEST_F(audio_channels, the_owner_of_a_stopped_sound_may_start_another_at_once) {
    sound_handle s = effect();
    int restarts = 0;
    std::function<void(const play_end&)> again = [&](const play_end& e) {
        if (e.completed || restarts++ > 0) return;
        audio.play(s, {e.channel, 0, {}});
    };
    audio.play(s, {1, 0, again});
    // The new owner wants channel 1 too; the restarted sound makes way for it.
    EXPECT_EQ(audio.play(s, {1, 0, {}}), 1);
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(audio.is_playing(1));
}

TEST_F(audio_channels, a_playing_sound_stays_loaded_until_it_ends) {
    std::weak_ptr<sound> held;
    {
        auto s = effect();
        held = s;
        audio.play(s);
    }
    EXPECT_FALSE(held.expired());
    audio.finish(1);
    EXPECT_TRUE(held.expired());
}

TEST_F(audio_channels, volumes_clamp_and_the_master_scales_every_channel) {
    struct volume_case {
        double master, channel, applied;
    };
    play_noted(4);
    for (auto c : {volume_case{1, 0.5, 0.5}, volume_case{0.5, 0.5, 0.25}, volume_case{2, 0.8, 0.8},
                   volume_case{0.5, -1, 0}}) {
        audio.set_volume(c.master);
        audio.set_volume(c.channel, 4);
        EXPECT_DOUBLE_EQ(audio.applied_volume[4], c.applied) << c.master << " " << c.channel;
    }
    EXPECT_DOUBLE_EQ(audio.volume(), 0.5);
    EXPECT_DOUBLE_EQ(audio.volume(4), 0);
    audio.set_volume(1);
    audio.set_volume(0.3, 7);
    play_noted(7);
    EXPECT_DOUBLE_EQ(audio.applied_volume[7], 0.3) << "a channel's volume holds for what plays on it later";
}

TEST_F(audio_channels, the_mix_mode_is_a_flag_the_backend_hears_of) {
    EXPECT_FALSE(audio.mix_with_others());
    audio.set_mix_with_others(true);
    EXPECT_TRUE(audio.mix_with_others());
}

TEST(engine_audio, is_silent_until_a_service_is_put_in) {
    test::engine_env env;
    test::temp_dir dir;
    std::string file = dir.write("s.wav", "x");
    EXPECT_EQ(env->audio().load_sound(file), nullptr);
    env->set_audio(std::make_unique<recording_audio_service>());
    EXPECT_NE(env->audio().load_sound(file), nullptr);
    env->set_audio(nullptr);
    EXPECT_EQ(env->audio().load_sound(file), nullptr);
}

// ---- SDL2_mixer on the dummy driver

// A mono 16-bit WAV of the given length: a quiet square wave.
std::string wav_bytes(int ms) {
    const int rate = 22050;
    int samples = rate * ms / 1000;
    std::string out = "RIFF";
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    for (int i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i / 25) % 2 ? 2000 : -2000));
    return out;
}

class sdl_audio : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = make_sdl_audio_service([this](std::function<void()> fn) {
            std::lock_guard lock(mutex);
            posted.push_back(std::move(fn));
        });
        ASSERT_TRUE(is_sdl_audio_service(*audio));
        short_wav = dir.write("short.wav", wav_bytes(30));
    }
    void TearDown() override { audio.reset(); }

    // Runs what the audio thread posted, as the loop would, until the condition holds.
    bool run_posted_until(const std::function<bool()>& done, int timeout_ms = 3000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::vector<std::function<void()>> batch;
            {
                std::lock_guard lock(mutex);
                batch.swap(posted);
            }
            for (auto& fn : batch) fn();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    test::temp_dir dir;
    std::string short_wav;
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    std::unique_ptr<audio_service> audio;
};

TEST_F(sdl_audio, the_device_opens_with_the_first_sound_loaded_and_closes_with_the_service) {
    EXPECT_FALSE(sdl_audio_is_open(*audio));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "making the service starts nothing of SDL's audio";
    audio->set_volume(0.5);
    audio->set_volume(0.25, 3);
    EXPECT_EQ(audio->play(nullptr), 0);
    EXPECT_FALSE(audio->is_busy(3));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    auto s = audio->load_sound(short_wav);
    ASSERT_NE(s, nullptr) << Mix_GetError();
    EXPECT_TRUE(sdl_audio_is_open(*audio));
    ASSERT_EQ(audio->play(s, {3, -1, {}}), 3);
    EXPECT_EQ(Mix_Volume(2, -1), MIX_MAX_VOLUME / 8) << "volumes set before the open reach the mixer";
    audio.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(sdl_audio, a_device_that_does_not_open_leaves_the_service_silent_for_good) {
    audio.reset();
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    audio = make_sdl_audio_service([](std::function<void()>) {});
    EXPECT_EQ(audio->load_sound(short_wav), nullptr);
    EXPECT_FALSE(sdl_audio_is_open(*audio));
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(audio->load_stream(short_wav), nullptr) << "the open is tried once";
    EXPECT_EQ(audio->play(nullptr), 0);
}

TEST(sound_device, is_there_with_a_chosen_driver_a_sound_server_or_an_alsa_playback_device) {
    test::temp_dir dir;
    std::string runtime = dir / "run", pulse_run = dir / "pulse", pipewire_run = dir / "pipewire";
    dir.write("pulse/pulse/native", "");
    dir.write("pipewire/pipewire-0", "");
    std::string card = dir / "card", capture_only = dir / "capture", none = dir / "nothing";
    dir.write("card/controlC0", "");
    dir.write("card/pcmC0D0p", "");
    dir.write("capture/controlC0", "");
    dir.write("capture/pcmC0D0c", "");
    struct signs_case {
        const char* name;
        sound_device_signs signs;
        bool present;
    };
    for (const auto& c : {signs_case{"a driver asked for", {"dummy", "", "", none}, true},
                          signs_case{"a sound server named", {"", "tcp:host", "", none}, true},
                          signs_case{"a pulse socket", {"", "", pulse_run, none}, true},
                          signs_case{"a pipewire socket", {"", "", pipewire_run, none}, true},
                          signs_case{"a runtime folder without sockets", {"", "", runtime, none}, false},
                          signs_case{"an ALSA playback device", {"", "", "", card}, true},
                          signs_case{"a card that only records", {"", "", "", capture_only}, false},
                          signs_case{"nothing at all", {"", "", "", none}, false}})
        EXPECT_EQ(has_sound_device(c.signs), c.present) << c.name;
}

TEST_F(sdl_audio, an_effect_plays_to_its_end_and_its_channel_is_freed) {
    auto s = audio->load_sound(short_wav);
    ASSERT_NE(s, nullptr) << Mix_GetError();
    std::vector<play_end> ends;
    int channel = audio->play(s, {0, 1, [&](const play_end& e) { ends.push_back(e); }});
    ASSERT_EQ(channel, 1);
    EXPECT_TRUE(audio->is_playing(1));
    ASSERT_TRUE(run_posted_until([&] { return !ends.empty(); }));
    EXPECT_TRUE(ends[0].completed);
    EXPECT_EQ(ends[0].channel, 1);
    EXPECT_FALSE(audio->is_busy(1));
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(sdl_audio, a_stopped_loop_ends_at_once_and_its_late_report_is_ignored) {
    auto s = audio->load_sound(short_wav);
    ASSERT_NE(s, nullptr);
    std::vector<play_end> ends;
    audio->play(s, {3, -1, [&](const play_end& e) { ends.push_back(e); }});
    audio->pause(3);
    EXPECT_TRUE(audio->is_paused(3));
    audio->resume(3);
    audio->stop(3);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_FALSE(ends[0].completed);
    // The mixer's own report of that halt arrives later; a new sound on the channel keeps playing.
    audio->play(s, {3, -1, {}});
    run_posted_until([] { return false; }, 100);
    EXPECT_TRUE(audio->is_playing(3));
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(sdl_audio, music_streams_take_a_channel_and_volumes_reach_the_mixer) {
    auto music = audio->load_stream(short_wav);
    ASSERT_NE(music, nullptr) << Mix_GetError();
    EXPECT_TRUE(music->is_stream());
    std::vector<play_end> ends;
    int channel = audio->play(music, {0, 0, [&](const play_end& e) { ends.push_back(e); }});
    ASSERT_EQ(channel, 1);
    EXPECT_EQ(audio->free_channel(), 2) << "the music holds its channel";
    audio->set_volume(0.5, channel);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    auto fx = audio->load_sound(short_wav);
    audio->play(fx, {2, -1, {}});
    audio->set_volume(0.25, 2);
    EXPECT_EQ(Mix_Volume(1, -1), MIX_MAX_VOLUME / 4);
    ASSERT_TRUE(run_posted_until([&] { return !ends.empty(); }));
    EXPECT_TRUE(ends[0].completed);
    EXPECT_TRUE(audio->is_playing(2));
}

TEST_F(sdl_audio, a_second_service_while_one_is_open_is_silent) {
    auto second = make_sdl_audio_service([](std::function<void()>) {});
    EXPECT_FALSE(is_sdl_audio_service(*second));
    EXPECT_EQ(second->load_sound(short_wav), nullptr);
    audio.reset();
    auto third = make_sdl_audio_service([](std::function<void()>) {});
    EXPECT_TRUE(is_sdl_audio_service(*third)) << "the device can be opened again once closed";
}

TEST_F(sdl_audio, the_frameworks_own_sounds_load) {
    for (const char* name : {"assets/kobaltix/audio/s_kobaltix_click.mp3"}) {
        std::string path = std::string(KX_SOURCE_DIR) + "/" + name;
        EXPECT_NE(audio->load_sound(path), nullptr) << path << ": " << Mix_GetError();
    }
}

}  // namespace
