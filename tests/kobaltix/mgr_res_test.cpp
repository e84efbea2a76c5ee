/*
 * Checks how the resource manager turns short resource names into paths, then into sounds, text,
 * JSON, pictures, sheets and sprites. Every test builds its own environment: temporary folders for
 * the app, the assets and the data, an engine on a virtual clock over them, and a registry from
 * which the manager is fetched. Tests write small files into those folders, ask for them by name,
 * and compare the path, size or frame that comes back. Failures are read from the returned null or
 * empty value, in places also from the error log in the data folder. Files must be written before
 * the call that looks for them.
 */
#include "kobaltix/res/mgr_res.h"

#include "fw_env.h"
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/core/mod_utils.h"
#include "support/test_env.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using nlohmann::json;

// A build's folder over the framework's assets, as the simulator lays them out.
class res_env {
public:
    res_env() {
        std::filesystem::create_directories(data.path() + "/documents");
        // The app's folder is listed before the assets, and the data folder is passed on its own
        // as the place apart from both.
        eng = std::make_unique<platform::engine>(std::make_unique<platform::virtual_clock>(kx_test::test_epoch),
                                                 platform::file_system({app.path(), assets.path()}, data.path()),
                                                 platform::device_profile{});
        // The registry is built on a reference to the engine, so the engine has to exist first.
        reg = std::make_unique<kx::registry>(*eng);
        kx::register_framework_modules(*reg);
    }
    ~res_env() {
        // Reverse of construction: the registry goes while the engine it refers to is still alive.
        reg.reset();
        eng.reset();
    }

    kx::mgr_res& res() { return reg->get<kx::mgr_res>(); }
    // The log is read afresh on each call, so a test sees whatever has been written up to that
    // moment.
    std::string error_log() const { return kx_test::fw_env::slurp(data.path() + "/documents/error.log"); }

    // A picture of the given size, written as a real PNG.
    static void png(const test::temp_dir& root, const std::string& name, int w, int h) {
        // The empty write yields the full path; IMG_SavePNG then fills that same file.
        std::string path = root.write(name, "");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        // A fatal assertion in a helper returns from the helper only, so the calling test carries
        // on after a failure here.
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
        ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }

    // A sheet of four 16 by 8 frames in a row, named by colour.
    void four_frame_sheet(const std::string& name = "res/images/dots") {
        png(app, name + ".png", 64, 8);
        json frames = json::array();
        // Frames start at x 0, 16, 32 and 48, which fills the 64 pixel width exactly. Each inner
        // list of string and value pairs becomes a JSON object.
        for (int i = 0; i < 4; ++i) frames.push_back({{"x", i * 16}, {"y", 0}, {"width", 16}, {"height", 8}});
        // The names count frames from 1, while frame_index on images and sprites counts from 0:
        // "blue" is 3 here and shows as index 2.
        app.write(name + ".jsn", json{{"options", {{"frames", frames}, {"sheetContentWidth", 64}, {"sheetContentHeight", 8}}},
                                      {"names", {{"red", 1}, {"green", 2}, {"blue", 3}, {"grey", 4}}}}
                                     .dump());
    }

    // Members are destroyed in reverse order, so the folders declared here outlast the engine and
    // the registry.
    test::temp_dir app, assets, data;
    std::unique_ptr<platform::engine> eng;
    std::unique_ptr<kx::registry> reg;
};

TEST(mgr_res, resource_names_resolve_under_res_unless_they_name_the_framework) {
    res_env env;
    struct name_case {
        const char* name;
        const char* path;
    };
    const name_case cases[] = {
        {"level/a12.jpg", "res/level/a12.jpg"},
        {"scn_guess.tui", "res/scn_guess.tui"},
        {"kobaltix_app/lang/lang.jsn", "kobaltix_app/lang/lang.jsn"},
        {"kobaltix/images/btn.png", "kobaltix/images/btn.png"},
        {"images/ad_kobaltix_more/tile.png", "images/ad_kobaltix_more/tile.png"},  // the word anywhere
    };
    // None of these files is written, so a name resolves by its text alone. Both calls have to
    // agree on the path, and the array form adds the base directory.
    for (const auto& c : cases) {
        EXPECT_EQ(env.res().getFileName(c.name), c.path) << c.name;
        auto arr = env.res().getFileNameArray(c.name);
        EXPECT_EQ(arr.fn, c.path);
        EXPECT_EQ(arr.dir, platform::base_dir::resource);
    }
}

TEST(mgr_res, the_priority_folder_is_taken_only_where_it_holds_the_file) {
    res_env env;
    env.app.write("hd/res/images/logo.png", "x");
    env.app.write("res/images/logo.png", "x");
    env.app.write("res/images/plain.png", "x");
    auto& res = env.res();
    EXPECT_EQ(res.getFileName("images/logo.png"), "res/images/logo.png") << "unset at start";
    // The field is read at lookup time: setting it changes the very next answer of the same
    // manager.
    res.priority_path = "hd";
    EXPECT_EQ(res.getFileName("images/logo.png"), "hd/res/images/logo.png");
    // There is no hd/res/images/plain.png, so the lookup falls back to the ordinary path.
    EXPECT_EQ(res.getFileName("images/plain.png"), "res/images/plain.png");
    // No such file exists in any folder, yet the path is still returned: getFileName gives a name,
    // not a promise that the file is there.
    EXPECT_EQ(res.getFileName("kobaltix/images/logo.png"), "kobaltix/images/logo.png");
}

TEST(mgr_res, a_sound_is_found_under_res_then_the_apps_folder_then_the_frameworks) {
    res_env env;
    // The framework's sounds ship with the assets; the build may replace any of them.
    env.assets.write("kobaltix/audio/s_kobaltix_click.mp3", "framework");
    env.assets.write("kobaltix/audio/s_click.mp3", "framework");
    env.app.write("res/audio/s_click.mp3", "game");
    env.assets.write("kobaltix/audio/s_pop.mp3", "framework");
    env.app.write("kobaltix_app/audio/s_pop.mp3", "app");
    auto& res = env.res();
    EXPECT_EQ(res.get_audio_path("audio/s_click.mp3"), "res/audio/s_click.mp3");
    EXPECT_EQ(res.get_audio_path("audio/s_pop.mp3"), "kobaltix_app/audio/s_pop.mp3");
    // This name contains the framework's word, which makes getFileName leave off the res/ prefix;
    // the audio lookup must still reach the framework's folder.
    EXPECT_EQ(res.get_audio_path("audio/s_kobaltix_click.mp3"), "kobaltix/audio/s_kobaltix_click.mp3");
    // Unlike getFileName, the audio lookup gives an empty value when no folder holds the file.
    EXPECT_EQ(res.get_audio_path("audio/s_none.mp3"), std::nullopt);
}

TEST(mgr_res, loaded_sounds_come_from_the_folder_that_won) {
    res_env env;
    auto fake = std::make_unique<platform::recording_audio_service>();
    // The raw pointer is taken before the move. From then on the engine owns the recorder, so the
    // pointer is good only as long as env keeps that engine and service.
    auto* audio = fake.get();
    env.eng->set_audio(std::move(fake));
    env.assets.write("kobaltix/audio/s_click.mp3", "framework");
    env.app.write("res/audio/s_click.mp3", "game");
    auto& res = env.res();

    auto effect = res.loadSound("audio/s_click.mp3");
    ASSERT_NE(effect, nullptr);
    // The sound carries the full path on disk, which shows that the copy under the app's res won
    // over the one in the assets.
    EXPECT_EQ(effect->path(), env.app / "res/audio/s_click.mp3");
    EXPECT_FALSE(effect->is_stream());
    auto music = res.loadStream("audio/s_click.mp3");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->is_stream());
    // Comparing with the count so far avoids assuming how many loads the two successful calls
    // made.
    size_t loads = audio->loads.size();
    EXPECT_EQ(res.loadSound("audio/s_none.mp3"), nullptr);
    EXPECT_EQ(audio->loads.size(), loads) << "no file: the platform is not even asked";
}

TEST(mgr_res, resource_files_read_as_bytes_or_as_json_in_the_stored_form) {
    res_env env;
    // The length of 3 is needed because a string built from the bare literal would end at the zero
    // byte and lose the "b".
    env.app.write("res/dat/bytes.bin", std::string("a\0b", 3));
    env.app.write("res/dat/plain.jsn", R"({"k": 1})");
    // The three leading bytes are a UTF-8 byte order mark, which the reader has to skip, since it
    // is not part of the JSON.
    env.app.write("res/dat/marked.jsn", "\xEF\xBB\xBF[1, 2]");
    env.app.write("res/dat/broken.jsn", "{nope");
    env.app.write("kobaltix_app/level/levels.jsn", R"({"1": {}})");
    auto& res = env.res();

    EXPECT_EQ(res.getResString("dat/bytes.bin"), std::string("a\0b", 3));
    EXPECT_EQ(res.getResString("dat/none.bin"), std::nullopt);
    EXPECT_EQ(res.readObjfromFile("dat/plain.jsn"), json({{"k", 1}}));
    EXPECT_EQ(res.readObjfromFile("dat/marked.jsn"), json({1, 2}));
    // Broken and missing files both give a JSON null, so a caller cannot tell them apart from the
    // value alone.
    EXPECT_TRUE(res.readObjfromFile("dat/broken.jsn").is_null());
    EXPECT_TRUE(res.readObjfromFile("dat/none.jsn").is_null());
    EXPECT_EQ(res.readObjfromFile("kobaltix_app/level/levels.jsn"), json({{"1", json::object()}}));
}

TEST(mgr_res, an_image_takes_its_natural_size_and_a_missing_one_is_none_and_logged) {
    res_env env;
    res_env::png(env.app, "res/level/a1.png", 30, 20);
    auto& res = env.res();

    auto img = res.newImage("level/a1.png");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->path, env.app / "res/level/a1.png");
    EXPECT_EQ(img->natural_width, 30);
    EXPECT_EQ(img->natural_height, 20);
    auto same = res.newImage({"", "level/a1.png"});
    EXPECT_EQ(same->path, img->path) << "a pair with no sheet is the picture of its second part";

    EXPECT_EQ(res.newImage("level/none.png"), nullptr);
    // The log holds the resolved path with its res/ prefix, not the name the caller passed.
    EXPECT_NE(env.error_log().find("res/level/none.png"), std::string::npos);
}

TEST(mgr_res, framework_images_of_the_app_win_over_the_frameworks_own) {
    res_env env;
    // Each picture has its own size, so the width alone tells which file was loaded: 14 is the
    // app's close button, 12 would be the framework's.
    res_env::png(env.assets, "kobaltix/images/point/bg_total_point.png", 10, 10);
    res_env::png(env.assets, "kobaltix/images/btn_close.png", 12, 12);
    res_env::png(env.app, "kobaltix_app/images/btn_close.png", 14, 14);
    auto& res = env.res();
    auto& utils = env.reg->get<kx::mod_utils>();

    auto close = res.newImage(utils.get_kobaltix_image_path("btn_close.png"));
    EXPECT_EQ(close->natural_width, 14);
    auto bg = res.newImage(utils.get_kobaltix_image_path("point/bg_total_point.png"));
    EXPECT_EQ(bg->natural_width, 10);
}

TEST(mgr_res, a_sheet_frame_image_shows_the_named_frame) {
    res_env env;
    env.four_frame_sheet();
    auto& res = env.res();

    auto sheet = res.newImagesheet("images/dots.jsn");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->frame_count(), 4);
    // The description is asked for by its .jsn name, and the picture comes from the .png with the
    // same stem beside it.
    EXPECT_EQ(sheet->sheet->path, env.app / "res/images/dots.png");
    EXPECT_EQ(sheet->frame_number("blue"), 3);

    auto blue = res.newImage({"images/dots.jsn", "blue"});
    ASSERT_NE(blue->sheet, nullptr);
    EXPECT_EQ(blue->frame_index, 2);
    // The natural size is that of one frame, 16 by 8, not of the whole 64 by 8 sheet.
    EXPECT_EQ(blue->natural_width, 16);
    EXPECT_EQ(blue->natural_height, 8);

    // An unknown frame name gives no image at all instead of falling back to the first frame or
    // the full sheet.
    EXPECT_EQ(res.newImage({"images/dots.jsn", "purple"}), nullptr);
    EXPECT_NE(env.error_log().find("purple"), std::string::npos);
    EXPECT_EQ(res.newImage({"images/nosheet.jsn", "red"}), nullptr);
    EXPECT_FALSE(res.newImagesheet("images/nosheet.jsn"));
}

TEST(mgr_res, sheet_options_give_frames_from_rectangles_or_a_cut_grid) {
    using frame = platform::image_sheet::frame;
    using frames = std::vector<frame>;
    // An empty result equals nothing, and sizes are compared first so that the indexing below
    // stays in range.
    auto same = [](const std::optional<frames>& got, const frames& want) {
        if (!got || got->size() != want.size()) return false;
        for (size_t i = 0; i < want.size(); ++i) {
            const auto &a = (*got)[i], &b = want[i];
            if (a.x != b.x || a.y != b.y || a.width != b.width || a.height != b.height) return false;
        }
        return true;
    };
    struct sheet_case {
        const char* label;
        json options;
        // Empty when the picture's size is not known; a grid then needs its width from the
        // options.
        std::optional<platform::image_size> picture;
        std::optional<frames> want;
    };
    // A grid fills rows from left to right. A picture 30 wide with frames 10 wide has three
    // columns, so frames four and five drop to y 5. A sheetContentWidth of 20 overrules the
    // picture's 40 and leaves two columns. With a border of 1 the first frame starts at 1 and the
    // second at 1 + 4 + 1 = 6. A coordinate given as the string "5" is read as a number.
    const sheet_case cases[] = {
        {"rectangles", {{"frames", {{{"x", 1}, {"y", 2}, {"width", 3}, {"height", 4}}, {{"x", "5"}, {"y", 0}, {"width", 6}, {"height", 7}}}}},
         std::nullopt, frames{{1, 2, 3, 4}, {5, 0, 6, 7}}},
        {"grid_over_the_pictures_width", {{"width", 10}, {"height", 5}, {"numFrames", 5}}, platform::image_size{30, 10},
         frames{{0, 0, 10, 5}, {10, 0, 10, 5}, {20, 0, 10, 5}, {0, 5, 10, 5}, {10, 5, 10, 5}}},
        {"grid_over_the_sheet_width", {{"width", 10}, {"height", 5}, {"numFrames", 3}, {"sheetContentWidth", 20}},
         platform::image_size{40, 40}, frames{{0, 0, 10, 5}, {10, 0, 10, 5}, {0, 5, 10, 5}}},
        {"grid_with_a_border", {{"width", 4}, {"height", 4}, {"numFrames", 2}, {"border", 1}}, platform::image_size{11, 6},
         frames{{1, 1, 4, 4}, {6, 1, 4, 4}}},
        {"no_options", nullptr, std::nullopt, std::nullopt},
        {"no_frames", {{"frames", json::array()}}, std::nullopt, std::nullopt},
        {"a_frame_that_is_no_record", {{"frames", {1, 2}}}, std::nullopt, std::nullopt},
        {"grid_without_a_width_anywhere", {{"width", 4}, {"height", 4}, {"numFrames", 2}}, std::nullopt, std::nullopt},
        {"grid_of_no_frames", {{"width", 4}, {"height", 4}, {"numFrames", 0}}, platform::image_size{8, 8}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = kx::mod_imagesheet::parse_frames(c.options, c.picture);
        // An empty want means the options must be refused, not turned into an empty list of
        // frames.
        if (!c.want) EXPECT_FALSE(got) << c.label;
        else EXPECT_TRUE(same(got, *c.want)) << c.label;
    }
}

TEST(mgr_res, a_sprite_without_counts_plays_every_named_frame_at_100_ms_for_ever) {
    res_env env;
    env.four_frame_sheet();
    // A count or time of 0 is treated as not given: the count becomes the sheet's 4 frames and the
    // time 4 * 100 = 400 ms.
    auto spr = env.res().newSprite({"images/dots.jsn", "green"}, {{"count", 0}, {"time", 0}});
    ASSERT_NE(spr, nullptr);
    ASSERT_EQ(spr->sequences.size(), 1u);
    const auto& seq = spr->sequences[0];
    EXPECT_EQ(seq.name, "default");
    EXPECT_EQ(seq.frames, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(seq.time_ms, 400);
    EXPECT_EQ(seq.loop_count, 0);
    EXPECT_EQ(spr->frame_index, 1) << "the pair's frame shows at once";
    // This one counts from 1, as the names do, so "green" is 2 here and 1 in frame_index.
    EXPECT_EQ(spr->defaultFrameIndex, 2);
    EXPECT_EQ(spr->framenames()["grey"], 4);

    // The loop moves it: 100 ms a frame, round and round.
    env.eng->stage()->insert(spr);
    // The pair left the sprite on index 1; going back to 0 makes the steps below count from the
    // first frame.
    spr->set_frame(0);
    spr->play(env.eng->now());
    env.eng->advance(250);
    // After 250 ms two full steps of 100 ms have passed, giving index 2.
    EXPECT_EQ(spr->frame_index, 2);
    env.eng->advance(300);
    // 550 ms in total is five steps, and 5 modulo the 4 frames is index 1, so the loop has wrapped
    // once.
    EXPECT_EQ(spr->frame_index, 1);
    EXPECT_TRUE(spr->playing);
}

TEST(mgr_res, sequence_data_keeps_what_it_gives_and_fills_the_rest) {
    json given = {{"name", "blink"}, {"start", 2}, {"count", 2}, {"time", 500}, {"loopCount", 3}};
    // The second argument is the sheet's frame count, used where the data gives no count of its
    // own.
    json filled = kx::mgr_res::fill_sequence(given, 4);
    EXPECT_EQ(filled["name"], "blink");
    EXPECT_EQ(filled["start"], 2);
    EXPECT_EQ(filled["count"], 2);
    // A given time stands as it is, even though two frames at the default pace would take 200 ms.
    EXPECT_EQ(filled["time"], 500);
    EXPECT_EQ(filled["loopCount"], 3);
    EXPECT_EQ(filled["loopDirection"], "forward");
    EXPECT_FALSE(given.contains("loopDirection")) << "the caller's data is copied, not changed";

    json empty_name = kx::mgr_res::fill_sequence({{"name", ""}, {"count", 3}}, 4);
    EXPECT_EQ(empty_name["name"], "default");
    // The default time follows the sequence's own count, 3 * 100, not the four frames of the
    // sheet.
    EXPECT_EQ(empty_name["time"], 300);

    // Filling sets 300 ms for three frames. The bounce then plays four steps, because neither end
    // frame is repeated, and the time grows in step to 300 / 3 * 4 = 400.
    auto seqs = kx::mgr_res::to_sequences(kx::mgr_res::fill_sequence({{"count", 3}, {"loopDirection", "bounce"}}, 4), 4);
    ASSERT_EQ(seqs.size(), 1u);
    EXPECT_EQ(seqs[0].frames, (std::vector<int>{0, 1, 2, 1})) << "forward, then back";
    EXPECT_EQ(seqs[0].time_ms, 400) << "each frame keeps its 100 ms";
}

TEST(mgr_res, a_sprite_shows_frames_by_name_within_its_sequence) {
    res_env env;
    env.four_frame_sheet();
    // Start 2 and count 2 cover frames 2 and 3 counted from 1, that is green and blue; the pair's
    // own "red" lies outside.
    auto spr = env.res().newSprite({"images/dots.jsn", "red"}, {{"start", 2}, {"count", 2}});
    ASSERT_NE(spr, nullptr);
    EXPECT_TRUE(spr->setFramebyName("blue"));
    // The index is the place in the whole sheet; within the sequence blue would be 1.
    EXPECT_EQ(spr->frame_index, 2);
    EXPECT_FALSE(spr->setFramebyName("grey")) << "outside the sequence";
    EXPECT_FALSE(spr->setFramebyName("purple"));
    // Both refused calls left the frame as it was.
    EXPECT_EQ(spr->frame_index, 2);
    EXPECT_EQ(env.res().newSprite({"images/nosheet.jsn", "red"}), nullptr);
}

TEST(mgr_res, a_sprite_from_a_description_starts_when_told_to) {
    res_env env;
    env.four_frame_sheet();
    auto& res = env.res();
    // A null description is accepted: the sprite is still made, and without autoplay it stands
    // still.
    auto still = res.newSpriteSheet("images/dots.jsn", nullptr);
    ASSERT_NE(still, nullptr);
    EXPECT_FALSE(still->playing);
    // Autoplay is given as the string "true", not as a JSON boolean, and still counts as set.
    auto moving = res.newSpriteSheet("images/dots.jsn", {{"time", 1000}}, {{"autoplay", "true"}});
    ASSERT_NE(moving, nullptr);
    EXPECT_TRUE(moving->playing);
    // Only the time was given, so the count is filled from the sheet's four frames.
    EXPECT_EQ(moving->sequences[0].frames.size(), 4u);
    EXPECT_EQ(res.newSpriteSheet("images/none.jsn", nullptr), nullptr);
}

}  // namespace
