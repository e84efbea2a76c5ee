#include "kobaltix/core/enc.h"

#include "fw_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kx::scrambler;
using kx_test::fw_env;

// The rule as written, one division per byte: what the scrambler's walk must agree with.
std::string reference_encode(const std::string& key, uint8_t c, const std::string& text, bool reverse) {
    std::string out = text;
    for (size_t n = 1; n <= text.size(); ++n) {
        // Positions count from 1, and n / key.size() moves the key on by one more after each key
        // length. With 159 key bytes, n = 158 gives 158, n = 159 gives (159 + 1 - 1) % 159 + 1 =
        // 1, and n = 160 gives 2.
        size_t i = (n + n / key.size() - 1) % key.size() + 1;
        // Goes through uint8_t because char may be signed, and a key byte above 127 would then
        // count as negative.
        int k = static_cast<uint8_t>(key[i - 1]);
        int b = static_cast<uint8_t>(text[n - 1]);
        // In C++ the remainder of a negative number is negative or zero, so 256 is added and the
        // remainder taken again. The lowest value, 0 - 255 - 255 = -510, gives -254 and then 2.
        out[n - 1] = static_cast<char>(((reverse ? b - k - c : b + k + c) % 256 + 256) % 256);
    }
    return out;
}

// 159 different bytes, so a scrambled zero byte tells which key byte it met.
std::string numbered_key() {
    std::string key;
    // The byte at position i has the value i, so a position can be read straight from the
    // scrambled output.
    for (int i = 1; i <= 159; ++i) key += static_cast<char>(i);
    return key;
}

// The same size and seed always give the same text, so a failure can be repeated. The unsigned
// arithmetic wraps by definition, and the top byte is used because the low bits of such a
// generator repeat after few steps.
std::string pseudo_random_text(size_t size, uint32_t seed) {
    std::string text(size, '\0');
    for (auto& ch : text) {
        seed = seed * 1103515245u + 12345u;
        ch = static_cast<char>(seed >> 24);
    }
    return text;
}

struct position_case {
    size_t byte;      // from 1
    size_t key_byte;  // from 1
};

class enc_key_position : public ::testing::TestWithParam<position_case> {};

// Checks the position twice: as key_position computes it and as encode really uses it. A zero byte
// becomes key byte + 7, at most 159 + 7 = 166, so nothing wraps and the sum can be compared
// directly.
TEST_P(enc_key_position, shifts_the_key_by_one_more_every_159_bytes) {
    auto [byte, key_byte] = GetParam();
    EXPECT_EQ(scrambler::key_position(byte, 159), key_byte);
    const uint8_t c = 7;
    scrambler s(numbered_key(), c);
    std::string zeros(byte, '\0');
    auto out = s.encode(zeros);
    EXPECT_EQ(static_cast<uint8_t>(out[byte - 1]), key_byte + c) << "byte " << byte;
}

// The cases lie on both sides of the points where the key moves on. Byte 158 takes key byte 158
// but byte 159 already takes 1; byte 317 takes 159 and byte 318 skips to 2; byte 476 takes 1 and
// byte 477 skips to 3.
INSTANTIATE_TEST_SUITE_P(boundaries, enc_key_position,
                         ::testing::Values(position_case{1, 1}, position_case{158, 158}, position_case{159, 1},
                                           position_case{160, 2}, position_case{317, 159}, position_case{318, 2},
                                           position_case{476, 1}, position_case{477, 3}));

TEST(enc, agrees_with_the_written_rule_over_long_texts_for_any_key_length) {
    auto text = pseudo_random_text(70000, 1);
    // The shortest keys, where the position wraps at almost every byte, the lengths around 159,
    // and one far longer. The text is long enough to go through the longest key about 70 times.
    for (size_t key_len : {1u, 2u, 158u, 159u, 160u, 1000u}) {
        std::string key = pseudo_random_text(key_len, static_cast<uint32_t>(key_len));
        // Replaces a zero only in the first place; zeros further on stay in the key.
        if (key.find('\0') == 0) key[0] = 'k';
        scrambler s(key, 201);
        auto scrambled = s.encode(text);
        ASSERT_EQ(scrambled, reference_encode(key, 201, text, false)) << "key length " << key_len;
        ASSERT_EQ(s.decode(scrambled), text) << "key length " << key_len;
        // Decodes text that was never scrambled, so the subtraction is compared with the rule
        // itself and not only as the reverse of encode.
        ASSERT_EQ(s.decode(text), reference_encode(key, 201, text, true)) << "key length " << key_len;
    }
}

TEST(enc, every_byte_value_comes_back_and_is_changed_on_the_way) {
    std::string all;
    // Three rounds of 256 bytes. The key's length does not divide 256, so a value meets a
    // different key byte in each round.
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    scrambler s;
    auto scrambled = s.encode(all);
    ASSERT_EQ(scrambled.size(), all.size());
    EXPECT_EQ(s.decode(scrambled), all);
    size_t unchanged = 0;
    for (size_t i = 0; i < all.size(); ++i) unchanged += scrambled[i] == all[i];
    // Only a key byte + constant of 0 mod 256 leaves a byte as it was.
    EXPECT_LT(unchanged, all.size() / 50);
}

TEST(enc, an_empty_text_stays_empty) {
    scrambler s;
    EXPECT_EQ(s.encode(""), "");
    EXPECT_EQ(s.decode(""), "");
}

// Shipped "zzz" files and every player's saved files were written with these: a change of
// the default key or constant makes them all unreadable.
TEST(enc, the_built_in_key_and_constant_stay_what_the_files_were_written_with) {
    EXPECT_EQ(scrambler::default_key.size(), 159u);
    scrambler s;
    std::string text = "{\"point\":120}";
    // This line takes the key from the code, so it would still pass if the key were changed; the
    // fixed bytes below would not.
    EXPECT_EQ(s.encode(text), reference_encode(std::string(scrambler::default_key), 73, text, false));
    const unsigned char expected[] = {0x09, 0xe1, 0x1e, 0x2a, 0x2b, 0xd7, 0x2d, 0xd4,
                                      0xe6, 0xee, 0xf0, 0xeb, 0x2b};
    // The array has no closing zero, so its 13 bytes are passed with their length, one for each
    // character of the text.
    EXPECT_EQ(s.encode(text), std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

// ---- the module and the build's settings

std::string error_log(const fw_env& env) { return fw_env::slurp(env.documents_file("error.log")); }

TEST(enc_module, uses_the_builds_key_and_constant_when_set) {
    fw_env env;
    std::string key = "a key of another length works too";
    env.eng->settings["storage_key"] = key;
    env.eng->settings["storage_constant"] = 200;
    auto& e = env.reg->get<kx::enc>();
    auto text = pseudo_random_text(1000, 3);
    EXPECT_EQ(e.encode(text), reference_encode(key, 200, text, false));
    EXPECT_EQ(e.decode(e.encode(text)), text);
    EXPECT_EQ(error_log(env), "");
}

TEST(enc_module, without_settings_uses_the_built_in_pair) {
    fw_env env;
    auto& e = env.reg->get<kx::enc>();
    auto text = pseudo_random_text(500, 4);
    EXPECT_EQ(e.encode(text), scrambler().encode(text));
}

struct bad_setting_case {
    const char* label;
    // Takes the place of the engine's whole settings object, so a key that is not named here is
    // not set.
    nlohmann::json settings;
    const char* logged;  // a part of the error line
};

class enc_bad_setting : public ::testing::TestWithParam<bad_setting_case> {};

TEST_P(enc_bad_setting, falls_back_to_the_built_in_value_and_logs_without_the_key) {
    const auto& c = GetParam();
    fw_env env;
    env.eng->settings = c.settings;
    testing::internal::CaptureStderr();
    auto& e = env.reg->get<kx::enc>();
    auto text = pseudo_random_text(400, 5);
    auto scrambled = e.encode(text);
    e.encode(text);  // the key is settled once: a second use logs nothing more
    auto printed = testing::internal::GetCapturedStderr();
    auto expected = kx::scrambler_from_settings(c.settings).value.encode(text);
    EXPECT_EQ(scrambled, expected);
    auto log = error_log(env);
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(log.find("\r\n"), log.rfind("\r\n")) << "one line: " << log;
    if (c.settings.contains("storage_key") && c.settings["storage_key"].is_string()) {
        auto key = c.settings["storage_key"].get<std::string>();
        if (!key.empty()) {
            EXPECT_EQ(log.find(key), std::string::npos);
            EXPECT_EQ(printed.find(key), std::string::npos);
        }
    }
}

// 256 is the first value that no longer fits in a byte. That case also carries a usable key, which
// must not appear in the message about the constant. The text "7" is refused although it reads as
// a number.
INSTANTIATE_TEST_SUITE_P(
    cases, enc_bad_setting,
    ::testing::Values(bad_setting_case{"empty_key", {{"storage_key", ""}}, "storage_key is empty"},
                      bad_setting_case{"key_not_text", {{"storage_key", 12}}, "storage_key is not a text"},
                      bad_setting_case{"constant_too_big",
                                       {{"storage_key", "secret words"}, {"storage_constant", 256}},
                                       "storage_constant"},
                      bad_setting_case{"constant_fraction", {{"storage_constant", 1.5}}, "storage_constant"},
                      bad_setting_case{"constant_text", {{"storage_constant", "7"}}, "storage_constant"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(enc_module, an_empty_key_scrambles_like_the_built_in_one) {
    // The constant is the built-in 73, so only the choice of key could make the two outputs
    // differ.
    auto configured = kx::scrambler_from_settings({{"storage_key", ""}, {"storage_constant", 73}});
    auto text = pseudo_random_text(300, 6);
    EXPECT_EQ(configured.value.encode(text), scrambler().encode(text));
}

}  // namespace
