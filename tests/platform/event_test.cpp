/*
 * Checks who hears an event when listeners come and go, including while a dispatch is under way.
 * Listeners append a letter to a string, so one comparison shows both who was called and in what
 * order. A listener's return value decides whether a dispatch goes on to the next one: true
 * consumes the event. Later cases tie a listener to a subscription object and follow it through
 * resets, moves and the end of its target.
 */
#include "platform/core/event.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Three listeners of "tap", a, b and c in that order; `a_does` runs inside a's call.
struct dispatch_case {
    const char* name;
    std::function<void(platform::event_target&, std::vector<platform::listener_id>&)> a_does;
    std::string first_event, second_event;  // who heard each of two taps
};

TEST(event_dispatch, listeners_changed_during_a_dispatch) {
    const dispatch_case cases[] = {
        {"nothing changes", [](auto&, auto&) {}, "abc", "abc"},
        {"a removes b: b is not called, not even in this dispatch",
         [](platform::event_target& t, auto& ids) { t.remove_listener(ids[1]); }, "ac", "ac"},
        {"a removes itself: it finishes and the rest are called",
         [](platform::event_target& t, auto& ids) { t.remove_listener(ids[0]); }, "abc", "bc"},
        {"a removes every tap listener", [](platform::event_target& t, auto&) { t.remove_listeners("tap"); }, "a", ""},
    };
    for (const auto& c : cases) {
        platform::event_target target;
        std::vector<platform::listener_id> ids;
        std::string heard;
        // Limits the change to the first tap, so the second tap shows only its lasting effect.
        bool a_done = false;
        ids.push_back(target.add_listener("tap", [&](platform::event&) {
            heard += 'a';
            if (!a_done) c.a_does(target, ids);
            // In the case where a removes itself, this line still uses the closure's captures
            // after the removal, so the target has to keep a running listener alive until it
            // returns.
            a_done = true;
            return false;
        }));
        for (char who : {'b', 'c'})
            ids.push_back(target.add_listener("tap", [&heard, who](platform::event&) {
                heard += who;
                return false;
            }));
        platform::event tap;
        tap.name = "tap";
        target.dispatch(tap);
        EXPECT_EQ(heard, c.first_event) << c.name;
        heard.clear();
        target.dispatch(tap);
        EXPECT_EQ(heard, c.second_event) << c.name;
    }
}

TEST(event_dispatch, a_listener_added_during_a_dispatch_waits_and_a_consumer_stops_the_rest) {
    platform::event_target target;
    std::string heard;
    target.add_listener("tap", [&](platform::event&) {
        heard += 'a';
        // True only in the first call: on the second tap heard is already "aa" here, so n is added
        // once and the result is "aan".
        if (heard.size() == 1)
            target.add_listener("tap", [&](platform::event&) {
                heard += 'n';
                return true;
            });
        return false;
    });
    platform::event tap;
    tap.name = "tap";
    EXPECT_FALSE(target.dispatch(tap));
    EXPECT_EQ(heard, "a");
    EXPECT_TRUE(target.dispatch(tap));
    EXPECT_EQ(heard, "aan");
}

}  // namespace

namespace {

TEST(event_dispatch, a_broadcast_reaches_every_listener_where_a_dispatch_stops_at_the_first_consumer) {
    platform::event_target target;
    std::string heard;
    for (char who : {'a', 'b', 'c'})
        target.add_listener("news", [&heard, who](platform::event&) {
            heard += who;
            // a consumes and c does not, so the true from broadcast shows that one consumer is
            // enough, not that the last answer is returned.
            return who == 'a';
        });
    platform::event news;
    news.name = "news";
    EXPECT_TRUE(target.dispatch(news));
    EXPECT_EQ(heard, "a");
    heard.clear();
    EXPECT_TRUE(target.broadcast(news));
    EXPECT_EQ(heard, "abc");
}

}  // namespace

namespace {

// Who of "a" (held by `a`) and "b" (held by `b`) hears a tap on `target`.
struct subscribed {
    std::shared_ptr<platform::event_target> target = std::make_shared<platform::event_target>();
    std::string heard;
    // Declared last, so they are destroyed first, while target and heard still exist.
    platform::subscription a, b;

    subscribed() {
        a = target->listen("tap", hear('a'));
        b = target->listen("tap", hear('b'));
    }
    platform::listener hear(char who) {
        // The listener holds the address of this object, so a subscribed must stay where it was
        // built while its listeners are attached.
        return [this, who](platform::event&) {
            heard += who;
            return false;
        };
    }
    std::string tap() {
        heard.clear();
        platform::event ev;
        ev.name = "tap";
        target->dispatch(ev);
        return heard;
    }
};

TEST(event_subscription, the_listener_lasts_as_long_as_its_subscription) {
    const std::pair<const char*, std::function<void(subscribed&)>> cases[] = {
        {"reset", [](subscribed& s) { s.a.reset(); }},
        {"moved over", [](subscribed& s) { s.a = std::move(s.b); }},
        {"moved out and dropped", [](subscribed& s) { platform::subscription gone = std::move(s.a); }},
    };
    for (const auto& [name, change] : cases) {
        subscribed s;
        EXPECT_EQ(s.tap(), "ab") << name;
        // Each change ends a's listener: moving b over it drops the old one, and b's goes on under
        // its new holder.
        change(s);
        EXPECT_EQ(s.tap(), "b") << name;
    }

    // Moved into a holder that goes: the listener goes with the holder, not with the source.
    subscribed s;
    {
        platform::subscription holder = std::move(s.b);
        EXPECT_FALSE(s.b);
        EXPECT_EQ(s.tap(), "ab");
    }
    // The holder's destructor removed b's listener; s.b was emptied by the move and had no part in
    // it.
    EXPECT_EQ(s.tap(), "a");
}

TEST(event_subscription, a_subscription_may_outlive_its_target_or_end_itself_while_called) {
    platform::subscription kept;
    {
        auto target = std::make_shared<platform::event_target>();
        kept = target->listen("tap", [](platform::event&) { return false; });
    }
    kept.reset();  // the target is gone: nothing to remove, nothing touched
    EXPECT_FALSE(kept);

    // A listener that drops its own subscription finishes its call and is not heard again.
    auto target = std::make_shared<platform::event_target>();
    // Declared before listen so that the listener can capture it by reference; it is filled when
    // listen returns, before the first dispatch.
    platform::subscription self;
    int calls = 0;
    self = target->listen("tap", [&](platform::event&) {
        self.reset();
        ++calls;
        return false;
    });
    platform::event ev;
    ev.name = "tap";
    target->dispatch(ev);
    target->dispatch(ev);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(target->has_listener("tap"));
}

}  // namespace
