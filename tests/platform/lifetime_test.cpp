#include "platform/core/lifetime.h"

#include "platform/core/scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using platform::lifetime;

namespace {

// An owner the way the framework's classes hold one: the lifetime last.
struct owner {
    std::vector<std::string>* heard;
    lifetime life;

    std::function<void()> say(std::string what) {
        return life.guard([this, what] { heard->push_back(what); });
    }
};

}  // namespace

TEST(lifetime, a_guarded_call_runs_while_the_owner_is_there_and_does_nothing_after) {
    std::vector<std::string> heard;
    std::function<void()> hello;
    std::function<void(int)> add;
    int sum = 0;
    {
        owner o{&heard, {}};
        hello = o.say("hello");
        add = o.life.guard([&sum](int n) { sum += n; });
        hello();
        add(2);
    }
    hello();
    add(5);
    EXPECT_EQ(heard, std::vector<std::string>{"hello"});
    EXPECT_EQ(sum, 2);
}

TEST(lifetime, the_result_form_answers_the_callable_while_there_and_the_default_after) {
    std::function<bool(int)> even;
    std::function<std::string()> name;
    {
        lifetime life;
        even = life.guard_or(false, [](int n) { return n % 2 == 0; });
        name = life.guard_or(std::string("gone"), [] { return std::string("here"); });
        EXPECT_TRUE(even(4));
        EXPECT_FALSE(even(3));
        EXPECT_EQ(name(), "here");
    }
    EXPECT_FALSE(even(4));
    EXPECT_EQ(name(), "gone");
}

TEST(lifetime, the_fallback_form_hands_the_same_arguments_to_the_fallback_once_the_owner_is_gone) {
    std::vector<std::string> heard;
    std::function<int(std::string)> show;
    {
        lifetime life;
        show = life.guard_else(
            [&](std::string s) {
                heard.push_back("mine " + s);
                return 1;
            },
            [&](std::string s) {
                heard.push_back("theirs " + s);
                return 2;
            });
        EXPECT_EQ(show("a"), 1);
    }
    EXPECT_EQ(show("b"), 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"mine a", "theirs b"}));
}

TEST(lifetime, copying_or_moving_gives_a_lifetime_of_its_own) {
    struct case_ {
        const char* name;
        std::function<void(std::optional<lifetime>&, std::optional<lifetime>&)> make_second;
    };
    const case_ cases[] = {
        {"copy made", [](auto& a, auto& b) { b.emplace(*a); }},
        {"move made", [](auto& a, auto& b) { b.emplace(std::move(*a)); }},
        {"copy assigned", [](auto& a, auto& b) { b.emplace(), *b = *a; }},
        {"move assigned", [](auto& a, auto& b) { b.emplace(), *b = std::move(*a); }},
    };
    for (const auto& c : cases) {
        std::optional<lifetime> first, second;
        first.emplace();
        int first_calls = 0, second_calls = 0;
        auto of_first = first->guard([&] { ++first_calls; });
        c.make_second(first, second);
        auto of_second = second->guard([&] { ++second_calls; });
        // The first keeps its guards through the copy or move and the second does not take
        // them over: each ends with its own object.
        of_first();
        EXPECT_EQ(first_calls, 1) << c.name;
        first.reset();
        of_first();
        of_second();
        EXPECT_EQ(first_calls, 1) << c.name;
        EXPECT_EQ(second_calls, 1) << c.name;
        auto also_first = second->guard([&] { ++first_calls; });
        second.reset();
        of_second();
        also_first();
        EXPECT_EQ(second_calls, 1) << c.name;
        EXPECT_EQ(first_calls, 1) << c.name;
    }
}

TEST(lifetime, a_guard_called_while_its_owner_is_destroyed_does_nothing) {
    // The member destroyed after the lifetime calls a guard of its owner from its destructor
    // (as a display object does when its removal is announced to a listener of the owner).
    struct calls_on_destruction {
        std::function<void()> call;
        ~calls_on_destruction() {
            if (call) call();
        }
    };
    struct widget {
        int* touched;
        calls_on_destruction member;
        lifetime life;
    };
    int touched = 0;
    {
        widget w{&touched, {}, {}};
        w.member.call = w.life.guard([&w] { ++*w.touched; });
    }
    EXPECT_EQ(touched, 0);

    // A guard that destroys its own owner: guards called after that, inside the same call,
    // see the owner gone (no lock is held through the call).
    std::vector<std::string> heard;
    auto o = std::make_unique<owner>(owner{&heard, {}});
    auto later = o->say("later");
    auto ends_owner = o->life.guard([&] {
        o.reset();
        later();
    });
    ends_owner();
    EXPECT_TRUE(heard.empty());
}

TEST(lifetime, end_silences_every_guard_and_ref_and_weak_follow_the_owner) {
    platform::scheduler timers;
    int fired = 0;
    std::weak_ptr<int> watched;
    int value = 7;
    {
        lifetime life;
        timers.after(life.ref(), 10, [&] { ++fired; });
        watched = life.weak(&value);
        ASSERT_EQ(watched.lock().get(), &value);
        auto before = life.guard([&] { ++fired; });
        life.end();
        auto after = life.guard([&] { ++fired; });
        before();
        after();
        EXPECT_TRUE(life.ended());
        // A ref taken after the end still reads as an owner that is gone, so a timer keyed by
        // it never fires instead of living for ever as an unowned one.
        timers.after(life.ref(), 10, [&] { ++fired; });
        EXPECT_EQ(watched.lock(), nullptr);
    }
    timers.update(20);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(timers.timer_count(), 0u);
}

TEST(lifetime, timers_keyed_by_a_lifetime_end_with_it_and_can_be_cancelled_by_its_key) {
    platform::scheduler timers;
    int fired = 0;
    auto life = std::make_unique<lifetime>();
    lifetime other;
    timers.after(life->ref(), 10, [&] { ++fired; });
    timers.after(other.ref(), 10, [&] { fired += 10; });
    timers.after(other.ref(), 20, [&] { fired += 100; });
    timers.update(10);
    EXPECT_EQ(fired, 11);
    timers.after(life->ref(), 10, [&] { ++fired; });
    life.reset();
    timers.cancel_owned_by(other.key());
    timers.update(30);
    EXPECT_EQ(fired, 11);
}
