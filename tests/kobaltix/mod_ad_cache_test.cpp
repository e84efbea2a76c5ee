/*
 * Checks how ad pictures are found, downloaded, stored and put on the screen, using a real local
 * server for the downloads. A picture at hand comes back as an image at once, while a missing one
 * gives an empty group that the download fills later. Failed fetches are repeated each second of
 * engine time for as long as the placeholder is in use. Tests count the server's requests to tell
 * a cache hit, a shared download and a stopped retry apart.
 */
#include "kobaltix/ads/mod_ad_cache.h"

#include "fw_env.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/syscfg.h"
#include "platform/sdl/png_file.h"
#include "support/loopback_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <string>
#include <vector>

namespace {

using platform::base_dir;

// The bytes of a real w x h PNG.
std::string png_bytes(const std::filesystem::path& dir, int w, int h) {
    // One opaque colour for every pixel. The writer takes the row length in bytes, four to a
    // pixel.
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0xff3366ccu);
    auto path = (dir / "made.png").string();
    EXPECT_TRUE(platform::write_png(path, w, h, pixels.data(), w * 4));
    std::string bytes = kx_test::fw_env::slurp(path);
    std::filesystem::remove(path);
    return bytes;
}

// Fixture with a picture server, a temporary environment and a stage for the placeholders. Error
// output is captured for the whole test, so the cache's log lines can be read through errors.
struct ad_cache : ::testing::Test {
    ad_cache() {
        testing::internal::CaptureStderr();
        env.reg->get<kx::syscfg>().init();
        // The "ads" settings have to exist before set_img_base writes the download address into
        // them.
        env.reg->get<kx::mod_data>().add_setting("ads", "ads.jsn", base_dir::caches, "");
        picture = png_bytes(env.root, 8, 6);
        serve_picture();
        set_img_base(server.base() + "/img/");
        stage = std::make_shared<platform::group>();
    }
    ~ad_cache() override { testing::internal::GetCapturedStderr(); }

    kx::mod_ad_cache& cache() { return env.reg->get<kx::mod_ad_cache>(); }
    void set_img_base(const std::string& base) { env.reg->get<kx::mod_data>().set("ads", "img_base", base); }
    // Every request answered with the picture, or with this status and body.
    void serve_picture() { serve(200, picture); }
    void serve(int status, std::string body) {
        // Status and body are captured by value, because the handler answers requests long after
        // this call has returned.
        server.on([status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "image/png");
        });
    }
    std::string cached_path(const std::string& img) {
        // Downloads are kept in the temporary folder under "kobaltix/", with the picture's own
        // subfolder below that.
        return env.eng->files().path_for(std::string("kobaltix/") + img, base_dir::temporary);
    }
    void write_cached(const std::string& img, const std::string& bytes) {
        std::filesystem::path p = cached_path(img);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Waits for the download of img that is running now to end, with everyone who waits
    // for it served (they asked first). False when it never ends.
    bool settle(const std::string& img) {
        bool done = false;
        // Asking for the same picture joins the running download instead of starting another. The
        // flag is set whether the download worked or not, so a true result means ended, not
        // succeeded.
        cache().cache_ad_image(img, [&](bool) { done = true; });
        return test::run_frames_until(*env.eng, [&] { return done; });
    }
    // A few frames for anything that might still arrive.
    void pump() {
        // The server answers from its own thread in real time, so each frame is followed by a
        // short real sleep. Advancing the virtual clock alone would give a reply no time to
        // arrive.
        for (int i = 0; i < 20; ++i) {
            env.eng->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The error lines so far (and captures on).
    std::string errors() {
        // Reading the text ends the capture, so a new one is started at once. The destructor also
        // needs a capture to end.
        std::string text = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return text;
    }
    std::shared_ptr<platform::group> placed(const platform::object_ptr& obj) {
        stage->insert(obj);
        // Gives null when the object is not a group, which is the case for a picture that was at
        // hand.
        return std::dynamic_pointer_cast<platform::group>(obj);
    }
    static platform::image* picture_in(const platform::object_ptr& obj) {
        auto* g = dynamic_cast<platform::group*>(obj.get());
        // Exactly one child is required, so an empty placeholder and one filled twice both give
        // null.
        if (!g || g->num_children() != 1) return nullptr;
        return dynamic_cast<platform::image*>(g->child(0).get());
    }

    // Declared before the environment, so it is destroyed after it and the engine never outlives
    // the server it fetches from.
    test::loopback_server server;
    kx_test::fw_env env;
    std::string picture;
    std::shared_ptr<platform::group> stage;
};

TEST_F(ad_cache, a_picture_at_hand_comes_at_once_shipped_before_cached_with_ready_100_ms_later) {
    struct row {
        bool shipped, cached;
        base_dir from;
    };
    for (const row& r : {row{true, false, base_dir::resource}, row{false, true, base_dir::temporary},
                         row{true, true, base_dir::resource}}) {
        // Gives each row its own name, "sub/s.png", "sub/c.png" and "sub/sc.png", so files from
        // one row cannot serve another.
        const std::string img = std::string("sub/") + (r.shipped ? "s" : "") + (r.cached ? "c" : "") + ".png";
        if (r.shipped) env.write_resource("kobaltix_app/ads/images/" + img, picture);
        if (r.cached) write_cached(img, picture);
        int ready = 0;
        platform::object_ptr obj = cache().load_image(img, 30, 40, 640, 100, [&] { ++ready; });
        auto* pic = dynamic_cast<platform::image*>(obj.get());
        ASSERT_TRUE(pic) << img;
        EXPECT_EQ(pic->x, 30);
        EXPECT_EQ(pic->y, 40);
        // The call asks for 640 by 100, but the file is 8 by 6 and its own width must win.
        EXPECT_EQ(pic->natural_width, 8) << "its own size, not the record's";
        auto place = cache().get_cache_image_patharray(img);
        ASSERT_TRUE(place);
        // The third row has the picture in both places, and the shipped one must be taken.
        EXPECT_EQ(place->dir, r.from) << img;
        EXPECT_EQ(pic->path, r.from == base_dir::resource ? cache().get_kobaltix_app_image_pathfull(img)
                                                           : cache().get_cache_image_pathfull(img));
        stage->insert(obj);
        env.eng->advance(99);
        // Even with the picture at hand, ready is not called inside load_image. At 99 ms it is
        // still silent and at 100 it fires once.
        EXPECT_EQ(ready, 0);
        env.eng->advance(1);
        EXPECT_EQ(ready, 1);
    }
    EXPECT_EQ(server.count(), 0u) << "no network use";
}

TEST_F(ad_cache, a_first_use_fills_its_placeholder_when_the_download_ends_and_later_uses_take_the_cache) {
    int ready = 0;
    auto holder = placed(cache().load_image("promo/new.png", 100, 50, 0, 0, [&] { ++ready; }));
    ASSERT_TRUE(holder);
    // The empty group comes back at once and already stands at the requested place, so the caller
    // can position it before the picture exists.
    EXPECT_EQ(holder->num_children(), 0u);
    EXPECT_EQ(holder->x, 100);
    EXPECT_EQ(holder->y, 50);
    ASSERT_TRUE(settle("promo/new.png"));
    platform::image* pic = picture_in(holder);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->x, 0) << "at the placeholder's origin, so both forms sit and scale alike";
    EXPECT_EQ(pic->natural_height, 6);
    EXPECT_EQ(ready, 1);
    ASSERT_EQ(server.count(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].path, "/img/promo/new.png");
    // The stored file must match the served bytes exactly.
    EXPECT_EQ(kx_test::fw_env::slurp(cached_path("promo/new.png")), picture);
    EXPECT_TRUE(cache().cache_image_exists("promo/new.png"));
    // With the file cached the call returns an image itself, not a group, and the request count
    // below stays at 1.
    EXPECT_TRUE(dynamic_cast<platform::image*>(cache().load_image("promo/new.png", 0, 0, 0, 0).get()));
    EXPECT_EQ(server.count(), 1u);
}

TEST_F(ad_cache, a_failed_download_is_tried_again_every_second_until_it_arrives) {
    struct row {
        const char* name;
        // Breaks the address or the server's answer for one row. Both are repaired later,
        // whichever was broken.
        std::function<void(ad_cache&)> break_it;
    };
    const row rows[] = {
        {"network down", [](ad_cache& t) { t.set_img_base("http://127.0.0.1:1/img/"); }},
        {"server error", [](ad_cache& t) { t.serve(503, "busy"); }},
        {"not found, with a picture for a body", [](ad_cache& t) { t.serve(404, t.picture); }},
    };
    int n = 0;
    for (const auto& r : rows) {
        // A new name for each row, because the row before ends with its picture cached and would
        // need no download.
        const std::string img = "retry" + std::to_string(n++) + ".png";
        r.break_it(*this);
        int ready = 0;
        auto holder = placed(cache().load_image(img, 0, 0, 0, 0, [&] { ++ready; }));
        // The first attempt has ended, in failure: the placeholder is still empty and no file was
        // kept. The 404 row shows that the status decides, even when the body is a valid picture.
        ASSERT_TRUE(settle(img)) << r.name;
        EXPECT_EQ(holder->num_children(), 0u) << r.name;
        EXPECT_FALSE(cache().cache_image_exists(img)) << r.name << ": nothing cached";
        size_t asked = server.count();
        env.eng->advance(999);
        pump();
        // The retry timer runs on engine time, so 999 ms must bring no request. The next
        // millisecond starts the attempt.
        EXPECT_EQ(server.count(), asked) << r.name << ": not before a second";
        env.eng->advance(1);
        ASSERT_TRUE(settle(img)) << r.name << ": a retry runs";
        EXPECT_EQ(holder->num_children(), 0u);
        set_img_base(server.base() + "/img/");
        serve_picture();
        env.eng->advance(1000);
        ASSERT_TRUE(settle(img)) << r.name;
        EXPECT_TRUE(picture_in(holder)) << r.name;
        // Two failed attempts came first, yet ready is called once, when the picture is finally in
        // place.
        EXPECT_EQ(ready, 1) << r.name;
    }
}

TEST_F(ad_cache, a_file_that_is_no_picture_is_logged_and_dropped_so_a_later_use_fetches_it_again) {
    // The status is 200, so the transfer itself succeeds and only the content shows that this is
    // no picture.
    serve(200, "<html>no such picture</html>");
    int ready = 0;
    auto holder = placed(cache().load_image("page.png", 0, 0, 0, 0, [&] { ++ready; }));
    ASSERT_TRUE(settle("page.png"));
    EXPECT_NE(errors().find("filename:page.png  download error"), std::string::npos);
    EXPECT_EQ(holder->num_children(), 0u);
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(std::filesystem::exists(cached_path("page.png")));
    env.eng->advance(5000);
    pump();
    // A failed transfer is repeated, a wrong file is not. Five seconds would have held several
    // retries.
    EXPECT_EQ(server.count(), 1u) << "the same file would come again: no retry";

    serve_picture();
    auto again = placed(cache().load_image("page.png", 0, 0, 0, 0));
    ASSERT_TRUE(settle("page.png"));
    // The bad file was removed, so a new use asks the server again instead of finding the page in
    // the cache.
    EXPECT_EQ(server.count(), 2u);
    EXPECT_TRUE(picture_in(again));
}

TEST_F(ad_cache, a_cached_file_that_is_no_picture_is_fetched_anew) {
    // The file exists but cannot be read as a picture, so its presence alone must not count as a
    // hit. One download replaces it.
    write_cached("cut.png", "not a png");
    auto holder = placed(cache().load_image("cut.png", 0, 0, 0, 0));
    ASSERT_TRUE(settle("cut.png"));
    EXPECT_TRUE(picture_in(holder));
    EXPECT_EQ(server.count(), 1u);
}

TEST_F(ad_cache, placements_asking_for_one_picture_at_once_share_its_download) {
    int ready = 0;
    auto a = placed(cache().load_image("both.png", 10, 10, 0, 0, [&] { ++ready; }));
    auto b = placed(cache().load_image("both.png", 90, 90, 0, 0, [&] { ++ready; }));
    ASSERT_TRUE(settle("both.png"));
    // Two placeholders wait for one request. Each gets its own image and each ready callback runs,
    // hence the 2 below.
    EXPECT_EQ(server.count(), 1u);
    EXPECT_TRUE(picture_in(a));
    EXPECT_TRUE(picture_in(b));
    EXPECT_EQ(ready, 2);
}

TEST_F(ad_cache, retries_stop_once_nobody_shows_the_placeholder) {
    serve(503, "busy");
    struct row {
        const char* name;
        // Takes the holder by reference, so that a row can drop the test's own pointer and really
        // destroy the object.
        std::function<void(ad_cache&, std::shared_ptr<platform::group>&)> take_away;
    };
    const row rows[] = {
        {"removed from the screen", [](ad_cache&, std::shared_ptr<platform::group>& h) { h->remove_self(); }},
        {"destroyed",
         [](ad_cache& t, std::shared_ptr<platform::group>& h) {
             // The stage shares ownership, so the group is detached first. Resetting the pointer
             // alone would leave it alive.
             t.stage->detach(h.get());
             h.reset();
         }},
        {"never put on the screen", [](ad_cache& t, std::shared_ptr<platform::group>& h) { t.stage->detach(h.get()); }},
        {"the cache module is gone",
         [](ad_cache& t, std::shared_ptr<platform::group>&) { t.env.reg->forget(kx::mod_ad_cache::module_name); }},
    };
    int n = 0;
    for (const auto& r : rows) {
        const std::string img = "gone" + std::to_string(n++) + ".png";
        bool ready = false;
        auto holder = placed(cache().load_image(img, 0, 0, 0, 0, [&] { ready = true; }));
        ASSERT_TRUE(settle(img));
        // Taken after the first failure, while a retry is due. Any later request would raise the
        // count.
        size_t asked = server.count();
        r.take_away(*this, holder);
        // The server now works, so a retry that still ran would fetch the picture and be noticed.
        serve_picture();
        env.eng->advance(5000);
        pump();
        EXPECT_EQ(server.count(), asked) << r.name;
        EXPECT_FALSE(ready) << r.name;
        // Breaks the server again, since the next row also has to begin with a failed download.
        serve(503, "busy");
    }
}

TEST_F(ad_cache, a_picture_name_that_would_leave_its_folder_fetches_and_writes_nothing) {
    // Covers absolute paths, steps upwards, a backslash, a zero byte and names that end in no
    // file. The name with the zero byte is given its length of 7, because a plain literal would
    // stop after "a".
    const std::string names[] = {"/tmp/abs.png", "../up.png", "a/../../up.png", "a\\b.png",
                                 std::string("a\0b.png", 7), "", "folder/", "."};
    for (const auto& img : names) {
        bool ready = false;
        auto holder = placed(cache().load_image(img, 5, 5, 0, 0, [&] { ready = true; }));
        ASSERT_TRUE(holder) << img;
        EXPECT_EQ(holder->num_children(), 0u) << img;
        EXPECT_FALSE(cache().cache_image_exists(img)) << img;
        EXPECT_FALSE(cache().get_cache_image_patharray(img)) << img;
        EXPECT_EQ(cache().get_cache_image_pathfull(img), "") << img;
        // Starts empty, so a callback that never ran is told apart from one that reported false.
        std::optional<bool> stored;
        cache().cache_ad_image(img, [&](bool ok) { stored = ok; });
        // No frame has run since the call, so the refusal must be reported before cache_ad_image
        // returns.
        EXPECT_EQ(stored, false) << img;
        // Three seconds would be time for several retries. A refused name must cause none, unlike
        // a failed download.
        env.eng->advance(3000);
        pump();
        EXPECT_FALSE(ready) << img;
    }
    EXPECT_NE(errors().find("leaves its folder"), std::string::npos);
    EXPECT_EQ(server.count(), 0u);
    // Places under the environment's root where a name with steps upwards could have put its file.
    for (const char* outside : {"up.png", "data/up.png", "data/tmp/up.png"})
        EXPECT_FALSE(std::filesystem::exists(env.root / outside)) << outside;
}

TEST_F(ad_cache, no_address_to_fetch_from_is_a_failure_tried_again_later) {
    set_img_base("");
    auto holder = placed(cache().load_image("later.png", 0, 0, 0, 0));
    // With no address the attempt fails without reaching the server, but the retry must go on.
    // This second runs while the address is still missing.
    env.eng->advance(1000);
    EXPECT_EQ(server.count(), 0u);
    set_img_base(server.base() + "/img/");
    // The address is read again for each attempt, so the next retry finds it and fills the same
    // placeholder.
    env.eng->advance(1000);
    ASSERT_TRUE(settle("later.png"));
    EXPECT_TRUE(picture_in(holder));
}

}  // namespace
