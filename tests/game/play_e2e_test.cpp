// The sample apps played from a fresh install through the real entry script, by touches
// only, on the virtual clock.
#include "support/game_driver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class play : public ::testing::TestWithParam<const char*> {};

TEST_P(play, a_fresh_install_opens_the_main_menu_and_its_start_asks_for_stage_one) {
    test::game_driver game(GetParam());
    game.start();
    EXPECT_EQ(game.scene(), "scn_mainmenu");
    ASSERT_TRUE(game.tap("btn_start"));
    ASSERT_FALSE(game.scene_requests().empty());
    EXPECT_EQ(game.scene_requests().back().name, "scn_guess");
    EXPECT_EQ(game.guess_stage(), 1);
}

INSTANTIATE_TEST_SUITE_P(game_types, play,
                         ::testing::Values("normal", "boards", "brazzel", "zoomin", "mirror", "riddle", "emoji",
                                           "tandrelo"));

}  // namespace
