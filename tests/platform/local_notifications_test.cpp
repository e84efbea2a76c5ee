// The desktop's local notifications and share popup keep what the app asked of them, so a
// test can read what a phone would have been told.
#include "platform/services/local_notifications.h"
#include "platform/services/share_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::local_notifications;

TEST(local_notifications, cancel_all_drops_every_pending_one_and_is_kept_in_the_history) {
    local_notifications n;
    n.schedule("first", 300, "alarm.caf", 1000);
    n.schedule("second", 600, "alarm.caf", 1000);
    n.cancel_all();
    // Scheduled after the cancel, so it alone is pending. Delay and time of scheduling are kept as
    // given, 86400 and 5000, and not added up to a due time.
    auto id = n.schedule("third", 86400, "", 5000);
    ASSERT_EQ(n.pending().size(), 1u);
    EXPECT_EQ(n.pending()[0].id, id);
    EXPECT_EQ(n.pending()[0].text, "third");
    EXPECT_EQ(n.pending()[0].delay_s, 86400);
    EXPECT_EQ(n.pending()[0].scheduled_at_ms, 5000);
    // The history keeps requests in the order they were made, the cancelled ones too; the kind
    // decides whether an entry is read as a cancel or by its text.
    std::vector<std::string> order;
    for (const auto& r : n.history())
        order.push_back(r.kind == local_notifications::request::cancel_all ? "cancel" : r.notification.text);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "cancel", "third"}));
}

TEST(local_notifications, ids_stay_unique_across_cancels) {
    local_notifications n;
    auto a = n.schedule("a", 1, "");
    n.cancel_all();
    // The list is empty again here, so an id taken from its length would repeat.
    auto b = n.schedule("b", 1, "");
    EXPECT_NE(a, b);
}

TEST(share_sheet, offers_nothing_until_the_device_side_says_so) {
    platform::share_sheet sheet;
    int answers = 0;
    // A refused share answers false, is not recorded and never calls its listener.
    EXPECT_FALSE(sheet.share({"facebook", "m", "", ""}, [&](const std::string&) { ++answers; }));
    EXPECT_FALSE(sheet.mail({"s", "b", ""}, [&](const std::string&) { ++answers; }));
    EXPECT_TRUE(sheet.shares().empty());
    EXPECT_TRUE(sheet.mails().empty());
    EXPECT_FALSE(sheet.finish("sent"));
    EXPECT_EQ(answers, 0);

    // The default holds for services without a setting of their own; the explicit false for
    // twitter wins over it.
    sheet.set_available_by_default(true);
    sheet.set_available("twitter", false);
    EXPECT_TRUE(sheet.can_share("facebook"));
    EXPECT_FALSE(sheet.can_share("twitter"));
}

TEST(share_sheet, the_open_popup_answers_once_and_may_open_the_next_from_its_answer) {
    platform::share_sheet sheet;
    sheet.set_available("facebook", true);
    std::vector<std::string> answers;
    ASSERT_TRUE(sheet.share({"facebook", "m", "", ""}, [&](const std::string& action) {
        // The first popup must be closed before its listener is called; closing it afterwards
        // would take the newly opened one away.
        answers.push_back(action);
        // The answer's listener starts the next share at once.
        sheet.share({"facebook", "again", "", ""}, [&](const std::string& a) { answers.push_back("next " + a); });
    }));
    EXPECT_TRUE(sheet.finish("sent"));
    EXPECT_TRUE(sheet.is_open());
    EXPECT_TRUE(sheet.finish("cancelled"));
    // Both popups have been answered, so there is nothing left to finish.
    EXPECT_FALSE(sheet.finish("sent"));
    EXPECT_EQ(answers, (std::vector<std::string>{"sent", "next cancelled"}));
    EXPECT_EQ(sheet.shares().size(), 2u);
}

}  // namespace
