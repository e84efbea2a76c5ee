#include "kobaltix/res/mgr_audio.h"

#include "fw_env.h"
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/res/mgr_res.h"
#include "kobaltix/core/mod_data.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using nlohmann::json;
using platform::base_dir;

class mgr_audio_test : public ::testing::Test {
protected:
    explicit mgr_audio_test(platform::device_profile d = {}) : env(d) {
        std::filesystem::create_directories(env.root / "data" / "documents");
        auto fake = std::make_unique<platform::recording_audio_service>();
        audio = fake.get();
        // Installed before the manager is first fetched; the engine owns it and the raw pointer is
        // kept for the checks.
        env.eng->set_audio(std::move(fake));
        for (const char* id : {"click", "key", "wrong"}) env.write_resource(std::string("res/audio/s_") + id + ".mp3", "fx");
        env.write_resource("kobaltix/audio/s_click.mp3", "framework fx");
        env.write_resource("kobaltix/audio/s_kobaltix_click.mp3", "framework fx");
        env.write_resource("res/audio/m_theme.mp3", "music");
        env.write_resource("res/audio/m_other.mp3", "music");
        data().add_setting("app", "", base_dir::documents, "");
    }

    kx::mod_data& data() { return env.reg->get<kx::mod_data>(); }
    kx::mgr_audio& mgr() {
        if (!_started) {
            env.reg->get<kx::mgr_audio>().init();
            _started = true;
        }
        return env.reg->get<kx::mgr_audio>();
    }
    std::string res(const std::string& name) const { return (env.root / "res" / name).string(); }
    const platform::recording_audio_service::play_record& last_play() const { return audio->plays.back(); }

    kx_test::fw_env env;
    platform::recording_audio_service* audio;

private:
    bool _started = false;
};

TEST_F(mgr_audio_test, an_effect_plays_from_the_games_folder_on_the_lowest_free_channel_from_2) {
    mgr().playSound("click");
    ASSERT_EQ(audio->plays.size(), 1u);
    EXPECT_EQ(last_play().path, res("res/audio/s_click.mp3")) << "the game's copy wins over the framework's";
    EXPECT_EQ(last_play().channel, 2);
    EXPECT_EQ(last_play().loops, 0);
    EXPECT_FALSE(last_play().stream);

    mgr().playSound("kobaltix_click");
    EXPECT_EQ(last_play().path, res("kobaltix/audio/s_kobaltix_click.mp3"));
    EXPECT_EQ(last_play().channel, 3);
    EXPECT_EQ(mgr().sound_channels(), (std::vector<int>{2, 3}));

    // Without a file nothing is played and no channel is listed.
    mgr().playSound("nonexistent");
    EXPECT_EQ(audio->plays.size(), 2u);
    EXPECT_EQ(mgr().sound_channels().size(), 2u);
}

TEST_F(mgr_audio_test, times_plays_an_effect_that_many_times_in_a_row) {
    struct times_case {
        std::optional<int> times;
        int loops;
    };
    // Loops counts the repeats after the first play: 3 times gives 2, and both 1 and no value give
    // 0.
    for (auto c : {times_case{std::nullopt, 0}, times_case{1, 0}, times_case{3, 2}}) {
        mgr().playSound("key", c.times);
        EXPECT_EQ(last_play().loops, c.loops) << c.times.value_or(-1);
    }
}

TEST_F(mgr_audio_test, an_ended_effect_leaves_the_list_and_lets_its_sound_go) {
    mgr().playSound("click");
    mgr().playSound("key");
    // A weak pointer does not keep the sound alive, so it expires only if nobody holds the sound
    // after the end.
    std::weak_ptr<platform::sound> first = audio->sound_on(2);
    ASSERT_FALSE(first.expired());
    audio->finish(2);
    EXPECT_EQ(mgr().sound_channels(), (std::vector<int>{3}));
    EXPECT_TRUE(first.expired()) << "the handle is released";
    mgr().playSound("wrong");
    EXPECT_EQ(last_play().channel, 2);
}

TEST_F(mgr_audio_test, thirty_one_effects_fill_channels_2_to_32_and_the_next_takes_channel_2) {
    for (int i = 0; i < 31; ++i) mgr().playSound("click");
    std::vector<int> all;
    for (int c = 2; c <= 32; ++c) all.push_back(c);
    EXPECT_EQ(mgr().sound_channels(), all);

    mgr().playSound("key");
    EXPECT_EQ(last_play().channel, 2);
    EXPECT_EQ(last_play().path, res("res/audio/s_key.mp3"));
    EXPECT_EQ(audio->halts, std::vector<int>{2}) << "the effect on channel 2 made way";
    auto channels = mgr().sound_channels();
    // Still 31 entries with channel 2 listed once: the halted effect's entry is replaced, not left
    // beside the new one.
    EXPECT_EQ(channels.size(), 31u);
    EXPECT_EQ(std::count(channels.begin(), channels.end(), 2), 1);
}

TEST_F(mgr_audio_test, music_loops_for_ever_and_the_same_track_is_not_restarted) {
    mgr().playMusic("theme");
    ASSERT_EQ(audio->plays.size(), 1u);
    EXPECT_EQ(last_play().path, res("res/audio/m_theme.mp3"));
    EXPECT_TRUE(last_play().stream);
    EXPECT_LT(last_play().loops, 0);
    EXPECT_EQ(mgr().music_channel(), last_play().channel);
    EXPECT_EQ(mgr().music_id(), "theme");

    // Asking for the current track again must neither play nor halt anything, or the music would
    // jump back to its start.
    mgr().playMusic("theme");
    EXPECT_EQ(audio->plays.size(), 1u);
    EXPECT_TRUE(audio->halts.empty());

    int old_channel = mgr().music_channel();
    mgr().playMusic("other");
    EXPECT_EQ(audio->halts, std::vector<int>{old_channel});
    EXPECT_EQ(last_play().path, res("res/audio/m_other.mp3"));
    EXPECT_EQ(mgr().music_id(), "other");
}

TEST_F(mgr_audio_test, a_track_without_a_file_stops_the_current_one_and_plays_nothing) {
    mgr().playMusic("theme");
    int channel = mgr().music_channel();
    // The old track is halted even though the new one has no file, and both channel and id are
    // cleared.
    mgr().playMusic("nofile");
    EXPECT_EQ(audio->halts, std::vector<int>{channel});
    EXPECT_EQ(audio->plays.size(), 1u);
    EXPECT_EQ(mgr().music_channel(), -1);
    EXPECT_EQ(mgr().music_id(), "");
    EXPECT_FALSE(audio->is_busy(channel));
}

TEST_F(mgr_audio_test, effects_pass_over_the_musics_channel) {
    // Someone else holds channel 1, so the music lands on 2.
    auto other = audio->load_sound(res("res/audio/s_wrong.mp3"));
    ASSERT_EQ(audio->play(other, {1, -1, {}}), 1);
    mgr().playMusic("theme");
    ASSERT_EQ(mgr().music_channel(), 2);
    mgr().playSound("click");
    // Channel 1 is held from outside and 2 belongs to the music, so the lowest free one is 3.
    EXPECT_EQ(last_play().channel, 3);
    EXPECT_TRUE(audio->is_playing(2));
}

TEST_F(mgr_audio_test, the_switches_are_read_at_every_call) {
    struct switch_case {
        const char* label;
        json value;
        bool on;
    };
    // Of these values 0 and "0" switch off, while null and "yes" count as on.
    const switch_case cases[] = {
        {"unset", nullptr, true}, {"one", 1, true}, {"zero", 0, false}, {"zero_text", "0", false}, {"other_text", "yes", true},
    };
    for (const auto& c : cases) {
        data().set("app", "Settings.Sound", c.value);
        data().set("app", "Settings.Music", c.value);
        size_t plays = audio->plays.size();
        // Without the stop, the theme could still be playing from the last case, and as the same
        // track is not restarted, only one play would be counted instead of two.
        mgr().stopAudio();
        mgr().playSound("click");
        mgr().playMusic("theme");
        EXPECT_EQ(audio->plays.size() - plays, c.on ? 2u : 0u) << c.label;
    }
}

TEST_F(mgr_audio_test, with_sound_off_no_effect_plays_while_music_follows_its_own_switch) {
    mgr().playSound("click");
    data().set("app", "Settings.Sound", 0);
    mgr().playSound("key");
    mgr().playMusic("theme");
    ASSERT_EQ(audio->plays.size(), 2u);
    EXPECT_TRUE(last_play().stream);
    EXPECT_TRUE(audio->is_playing(2)) << "switching off does not silence what plays";

    data().set("app", "Settings.Music", 0);
    mgr().playMusic("other");
    // With music off the request is ignored before the current track is touched, unlike a request
    // for a missing file, which stops it.
    EXPECT_EQ(mgr().music_id(), "theme");
}

TEST_F(mgr_audio_test, resume_audio_resumes_exactly_what_pause_audio_paused) {
    mgr().playMusic("theme");
    int music = mgr().music_channel();
    mgr().playSound("click");  // 2
    mgr().playSound("key");    // 3
    mgr().playSound("wrong");  // 4
    audio->pause(3);           // paused by someone else before
    // Drops the pause of channel 3 made by hand, so the list shows just what pauseAudio() does.
    audio->pauses.clear();

    mgr().pauseAudio();
    // Channel 3 is already paused and is skipped here, yet resumeAudio() below wakes it as well.
    // The effect started in between was never paused and is not resumed.
    EXPECT_EQ(audio->pauses, (std::vector<int>{2, 4, music}));
    mgr().playSound("click");  // starts while the rest is paused
    int fresh = last_play().channel;

    mgr().resumeAudio();
    EXPECT_EQ(audio->resumes, (std::vector<int>{2, 3, 4, music}));
    EXPECT_TRUE(audio->is_playing(fresh));
    for (int c : {2, 3, 4, music}) EXPECT_TRUE(audio->is_playing(c)) << c;

    mgr().resumeAudio();
    EXPECT_EQ(audio->resumes.size(), 4u) << "nothing is paused any more";
}

TEST_F(mgr_audio_test, stop_audio_stops_every_effect_and_the_music) {
    mgr().playMusic("theme");
    mgr().playSound("click");
    mgr().playSound("key");
    mgr().stopAudio();
    EXPECT_TRUE(mgr().sound_channels().empty());
    EXPECT_EQ(mgr().music_channel(), -1);
    EXPECT_EQ(mgr().music_id(), "");
    for (int c = 1; c <= platform::audio_service::channel_count; ++c) EXPECT_FALSE(audio->is_busy(c)) << c;
    // Works only if the stop cleared the id; otherwise the theme would count as already playing.
    mgr().playMusic("theme");
    EXPECT_EQ(mgr().music_id(), "theme") << "the same track may start again after a stop";
}

TEST_F(mgr_audio_test, a_play_the_platform_refuses_leaves_no_trace) {
    audio->refuse_plays = true;
    mgr().playSound("click");
    mgr().playMusic("theme");
    EXPECT_TRUE(mgr().sound_channels().empty());
    EXPECT_EQ(mgr().music_channel(), -1);
    // Were the id kept after a refused play, the next request for the theme would be taken for the
    // current track and skipped.
    EXPECT_EQ(mgr().music_id(), "");
    audio->refuse_plays = false;
    mgr().playMusic("theme");
    EXPECT_EQ(mgr().music_id(), "theme");
}

TEST_F(mgr_audio_test, an_end_reported_after_the_module_is_gone_does_nothing) {
    mgr().playSound("click");
    // The end of the effect is now reported with no manager behind it and must not reach into
    // freed memory. env.reg is empty from here on, so mgr() may not be called again.
    auto keep = std::move(env.reg);  // the registry goes, the engine and its audio stay
    keep.reset();
    audio->finish(2);
    EXPECT_FALSE(audio->is_busy(2));
}

class mgr_audio_store : public mgr_audio_test, public ::testing::WithParamInterface<std::pair<const char*, bool>> {
protected:
    // GetParam() and store_device() are static, so they can be called here, before the base
    // classes are built.
    mgr_audio_store() : mgr_audio_test(store_device(GetParam().first)) {}
    static platform::device_profile store_device(const char* store) {
        platform::device_profile d;
        d.store = store;
        return d;
    }
};

TEST_P(mgr_audio_store, only_the_apple_store_mixes_with_other_apps) {
    // Called for its init(), after which the mixing is set. The values below expect it for "none"
    // as well as "apple".
    mgr();
    EXPECT_EQ(audio->mix_with_others(), GetParam().second);
}

// The store's text becomes the end of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(stores, mgr_audio_store,
                         ::testing::Values(std::pair{"apple", true}, std::pair{"none", true}, std::pair{"google", false},
                                           std::pair{"amazon", false}),
                         [](const auto& info) { return std::string(info.param.first); });

TEST(mgr_audio_binding, the_framework_binds_its_own_when_the_game_brought_none) {
    kx_test::fw_env env;
    // The test binds no manager before this call, so bootstrap() has to supply the framework's own
    // under the short names.
    kx::bootstrap(*env.reg);
    ASSERT_TRUE(env.reg->is_bound("mgr_audio"));
    EXPECT_NE(env.reg->bound_as<kx::mgr_audio>("mgr_audio"), nullptr);
    EXPECT_FALSE(env.reg->bound("mgr_audio")->is_old_mod());
    EXPECT_NE(env.reg->bound_as<kx::mgr_res>("mgr_res"), nullptr);
    EXPECT_NE(env.reg->bound_as<kx::mgr_lang>("mgr_lang"), nullptr);
}

}  // namespace
