/*
 * Exercises file lookup and saving on real temporary folders, and the reading of a device
 * description from a text of key=value pairs. The file tests lay out small folder trees, run the
 * file_system calls on them and read the disk back, so they judge what is stored and not only the
 * returned flags. The device tests start from a fresh profile and look at the text
 * apply_device_spec returns, which is empty on success and otherwise says what was wrong.
 */
#include "platform/services/device.h"
#include "platform/core/files.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>

using namespace platform;

namespace {

// The roots are searched in the order the constructor gets them. x.jsn is in both folders, so the
// app copy answers; y.png is only in assets and is reached because the first root lacks it.
TEST(files, resources_resolve_through_the_overlay_first_match_wins) {
    test::temp_dir app, assets, data;
    app.write("kobaltix_app/x.jsn", "app");
    assets.write("kobaltix_app/x.jsn", "assets");
    assets.write("kobaltix/images/y.png", "y");
    file_system fs({app.path(), assets.path()}, data.path());
    EXPECT_EQ(*file_system::read_all(fs.path_for("kobaltix_app/x.jsn")), "app");
    EXPECT_EQ(*file_system::read_all(fs.path_for("kobaltix/images/y.png")), "y");
    // The two lookups differ on a miss: find_resource gives an empty optional, path_for a path
    // under the first root. A path from path_for is therefore no proof that the file is there.
    EXPECT_FALSE(fs.find_resource("missing.png").has_value());
    EXPECT_EQ(fs.path_for("missing.png"), app / "missing.png");  // a path even for a missing file
}

// Names from outside data never reach a file outside the app's folders: a refused name is
// missing as a resource, has no path in any directory, and is reported once.
TEST(files, a_name_that_leaves_its_folder_is_refused_and_reported) {
    // Only the res folder is a resource root, so secret.png lies one level above it and
    // "../secret.png" names a file that really exists. A lookup that climbed out would find it.
    test::temp_dir top;
    top.write("res/inside.png", "in");
    top.write("secret.png", "out");
    file_system fs({top / "res"}, top / "data");
    std::vector<std::string> refused;
    fs.set_refused_listener([&](const std::string& n) { refused.push_back(n); });
    // Dots count only as a whole path part: "a/b..c/d.png" and "..x/y" pass. "a/../../secret.png"
    // goes down one, up one and up one more, ending above its start. "res/.." is refused although
    // it only comes back to the start. The name with a zero byte needs its length of 3 spelled
    // out, or the string would end after "a".
    struct name_case {
        std::string name;
        bool inside;
    } cases[] = {
        {"inside.png", true},       {"a/b..c/d.png", true},    {"..x/y", true},     {"./inside.png", true},
        {"../secret.png", false},   {"a/../../secret.png", false}, {"res/..", false}, {"..", false},
        {top / "secret.png", false}, {"a\\b.png", false},    {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_inside_name(c.name), c.inside) << c.name;
        refused.clear();
        // Each name is looked up twice, once as a resource and once in the documents folder, which
        // is why a refused name is expected twice in the list.
        bool found = fs.find_resource(c.name).has_value();
        std::string path = fs.path_for(c.name, base_dir::documents);
        if (c.inside) {
            // An accepted name need not exist: "a/b..c/d.png" is never written, so only the
            // missing report and the non-empty path are checked here, not whether it was found.
            EXPECT_TRUE(refused.empty()) << c.name;
            EXPECT_FALSE(path.empty()) << c.name;
        } else {
            EXPECT_FALSE(found) << c.name;
            EXPECT_EQ(path, "") << c.name;
            EXPECT_EQ(refused, (std::vector<std::string>{c.name, c.name})) << c.name;
        }
    }
}

TEST(files, data_directories_exist_under_the_data_root) {
    test::temp_dir data;
    file_system fs({}, data.path());
    // The test makes none of these folders itself, so callers may write into them without creating
    // them first.
    for (auto d : {base_dir::documents, base_dir::caches, base_dir::temporary})
        EXPECT_TRUE(file_system::is_directory(fs.dir_path(d)));
    EXPECT_EQ(fs.path_for("app.jsn", base_dir::documents), data / "documents/app.jsn");
}

TEST(files, atomic_save_replaces_whole_and_leaves_no_temporary) {
    test::temp_dir d;
    std::string p = d / "sys.jsn";
    ASSERT_TRUE(file_system::write_atomic(p, "old"));
    ASSERT_TRUE(file_system::write_atomic(p, "new contents"));
    EXPECT_EQ(*file_system::read_all(p), "new contents");
    // Counts files whatever their names: a working copy left beside sys.jsn would make it 2.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(d.path())) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1);
    // A missing parent folder is not created; the save answers false.
    EXPECT_FALSE(file_system::write_atomic(d / "no/such/dir/x", "y"));
}

// Saving through a spare: the target always holds one whole text, the spare the one before,
// and once both exist the two files are the same two files (no file made or deleted).
TEST(files, a_save_through_a_spare_trades_names_and_keeps_both_files) {
    test::temp_dir d;
    std::string p = d / "app.jsn", spare = d / "app.jsn.bak";
    ASSERT_TRUE(file_system::write_atomic_via(p, spare, "first"));
    EXPECT_FALSE(file_system::exists(spare)) << "a first save goes the plain way";
    // The first save made no spare, so the test makes one by hand to reach the state in which both
    // files exist and names can be traded.
    ASSERT_TRUE(file_system::overwrite(spare, "first"));
    // An inode number follows the file itself and not its name. A failed stat gives 0, so a file
    // that has vanished also changes the set compared below.
    auto inode = [](const std::string& f) {
        struct stat st {};
        return ::stat(f.c_str(), &st) == 0 ? static_cast<unsigned long>(st.st_ino) : 0ul;
    };
    std::set<unsigned long> files = {inode(p), inode(spare)};
    // One text is longer than what the spare holds and one is shorter. The second round puts "3rd"
    // where "first" was, so a file not cut to its new length would read "3rdst".
    for (std::string text : {"second, longer than the first", "3rd"}) {
        std::string before = *file_system::read_all(p);
        ASSERT_TRUE(file_system::write_atomic_via(p, spare, text));
        EXPECT_EQ(*file_system::read_all(p), text);
        EXPECT_EQ(*file_system::read_all(spare), before);
        // A set ignores which name holds which inode, so the trade itself passes while a newly
        // made file would not.
        EXPECT_EQ((std::set<unsigned long>{inode(p), inode(spare)}), files);
    }
    EXPECT_FALSE(file_system::write_atomic_via(d / "no/such/dir/x", d / "no/such/dir/y", "y"));
}

TEST(files, copy_of_a_missing_source_leaves_the_destination_alone) {
    test::temp_dir d;
    std::string dst = d.write("dst", "keep me");
    // The source has to be opened before the destination is touched; emptying the destination
    // first would lose "keep me" on this failure.
    EXPECT_FALSE(file_system::copy(d / "missing", dst));
    EXPECT_EQ(*file_system::read_all(dst), "keep me");
    std::string src = d.write("src", "fresh");
    EXPECT_TRUE(file_system::copy(src, dst));
    EXPECT_EQ(*file_system::read_all(dst), "fresh");
}

TEST(files, reading_a_folder_or_a_missing_file_gives_nothing) {
    test::temp_dir d;
    // Failure is an empty optional and not an empty string.
    EXPECT_FALSE(file_system::read_all(d.path()).has_value());
    EXPECT_FALSE(file_system::read_all(d / "missing").has_value());
}

TEST(device, profile_from_key_values) {
    device_profile d;
    EXPECT_EQ(apply_device_spec(d, "environment=device,platform=ios,store=apple,pixels=768x1024,inches=9.7,language=fr"), "");
    EXPECT_EQ(d.environment, "device");
    // The short word "ios" is stored as "iPhone OS", so code comparing the platform must use the
    // long form.
    EXPECT_EQ(d.platform, "iPhone OS");
    EXPECT_EQ(d.store, "apple");
    EXPECT_EQ(d.pixel_width, 768);
    EXPECT_EQ(d.pixel_height, 1024);
    EXPECT_DOUBLE_EQ(d.inches, 9.7);
    EXPECT_FALSE(d.is_simulator());
}

TEST(device, bad_settings_are_named) {
    // The words are searched for as a part of the message, so the text around them may change.
    // "pixels=0x10" has the right shape but a width of 0, and gets the same message as "640",
    // which has no height at all.
    struct bad {
        const char* spec;
        const char* words;
    } cases[] = {
        {"colour=red", "unknown device key 'colour'"},
        {"pixels=640", "pixels must be WIDTHxHEIGHT"},
        {"pixels=0x10", "pixels must be WIDTHxHEIGHT"},
        {"inches=big", "inches must be a number"},
        {"environment=phone", "environment must be"},
        {"store", "is not key=value"},
    };
    for (auto& c : cases) {
        device_profile d;
        EXPECT_NE(apply_device_spec(d, c.spec).find(c.words), std::string::npos) << c.spec;
    }
}

}  // namespace
