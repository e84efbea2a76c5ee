/*
 * Tests how kx::registry loads, caches, forgets and names modules. require() tries preloaded
 * loaders first and keeps their results in boxes; modules set up through define() are kept by the
 * platform loader instead. Names set with bind() form a separate space that require() does not
 * consult. Most tests build journal_module objects, whose entries in a shared journal reveal the
 * order of construction and teardown. Failed loads must leave no trace, so several tests repair
 * the definition and require the module again.
 */
#include "kobaltix/core/registry.h"

#include "fw_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kx::module;
using kx::module_error;
using kx::module_ptr;
using kx::registry;

// A module whose constructor requires its dependencies first, as every module does, and
// which writes its building and its teardown into a shared journal.
class journal_module : public module {
public:
    journal_module(registry& reg, std::string name, std::vector<std::string> deps, std::vector<std::string>& journal)
        : _name(std::move(name)), _journal(journal) {
        // Dependencies are required before the entry is written, so theirs appear first in the
        // journal.
        for (auto& d : deps) reg.require(d);
        _journal.push_back("built " + _name);
    }
    ~journal_module() override { _journal.push_back("gone " + _name); }

private:
    std::string _name;
    // Held by reference and written to by the destructor, so the journal must outlive the modules.
    std::vector<std::string>& _journal;
};

// Unrelated to journal_module apart from the base, which makes it the wrong type in the typed
// lookups.
class other_module : public module {};

class registry_test : public ::testing::Test {
protected:
    // Before the world: modules write into it while the world is torn down.
    std::vector<std::string> journal;
    kx_test::fw_env env;
    // Refers to the object owned by env.reg and is invalid once env.reg.reset() has run.
    registry& reg = *env.reg;

    void define(const std::string& name, std::vector<std::string> deps = {}, int* builds = nullptr) {
        reg.define(name, [this, name, deps, builds](registry& r) {
            // Counted before the module is constructed, so an attempt that fails in a dependency
            // counts too.
            if (builds) ++*builds;
            return std::make_shared<journal_module>(r, name, deps, journal);
        });
    }
};

TEST_F(registry_test, preloaded_loader_runs_once_even_when_its_result_is_empty) {
    int runs = 0;
    reg.preload("empty", [&](registry&) {
        ++runs;
        return module_ptr{};
    });
    EXPECT_EQ(reg.require("empty"), nullptr);
    EXPECT_EQ(reg.require("empty"), nullptr);
    EXPECT_EQ(runs, 1);
    // An empty result is boxed like any other. The box, not the pointer, marks the loader as done,
    // which keeps it from running again.
    EXPECT_TRUE(reg.has_box("empty"));
}

TEST_F(registry_test, platform_loader_keeps_what_it_built_and_no_box_is_made) {
    int builds = 0;
    define("plain", {}, &builds);
    auto first = reg.require("plain");
    auto second = reg.require("plain");
    EXPECT_EQ(first, second);
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(reg.has_box("plain"));
    EXPECT_TRUE(reg.platform_loader().is_loaded("plain"));
}

TEST_F(registry_test, preloaded_loader_comes_before_the_platform_loader) {
    int platform_builds = 0;
    define("both", {}, &platform_builds);
    auto preloaded = std::make_shared<other_module>();
    reg.preload("both", [&](registry&) { return preloaded; });
    EXPECT_EQ(reg.require("both"), preloaded);
    EXPECT_EQ(platform_builds, 0);
}

TEST_F(registry_test, dependencies_are_built_depth_first_and_torn_down_in_reverse) {
    define("a", {"b", "c"});
    define("b", {"c"});
    define("c");
    // "a" asks for "b", which asks for "c", so "c" is built first. When "a" then asks for "c" it
    // is already loaded, and the journal shows it once. The returned pointer is not kept, so the
    // registry decides when the modules go.
    reg.require("a");
    EXPECT_EQ(journal, (std::vector<std::string>{"built c", "built b", "built a"}));
    journal.clear();
    env.reg.reset();
    EXPECT_EQ(journal, (std::vector<std::string>{"gone a", "gone b", "gone c"}));
}

TEST_F(registry_test, forget_drops_both_caches_so_the_next_require_builds_afresh) {
    int dialog_builds = 0;
    define("pop_dialog", {}, &dialog_builds);
    int preload_runs = 0;
    reg.preload("pre", [&](registry&) {
        ++preload_runs;
        return std::make_shared<other_module>();
    });

    // Both old modules stay held until the end. If they were destroyed, a new one could land on
    // the same address and the inequality checks below would mean nothing.
    auto dialog = reg.require("pop_dialog");
    auto pre = reg.require("pre");
    reg.forget("pop_dialog");
    reg.forget("pre");
    EXPECT_FALSE(reg.platform_loader().is_loaded("pop_dialog"));
    EXPECT_FALSE(reg.has_box("pre"));
    EXPECT_NE(reg.require("pop_dialog"), dialog);
    EXPECT_NE(reg.require("pre"), pre);
    EXPECT_EQ(dialog_builds, 2);
    EXPECT_EQ(preload_runs, 2);
}

TEST_F(registry_test, forgetting_destroys_the_module_once_nobody_holds_it) {
    define("pop_dialog");
    reg.require("pop_dialog");
    reg.forget("pop_dialog");
    // The pointer from require was discarded, so forget released the last owner and the destructor
    // ran at once.
    EXPECT_EQ(journal.back(), "gone pop_dialog");
}

TEST_F(registry_test, a_missing_module_is_an_error_naming_it_and_nothing_above_it_is_kept) {
    define("needs_missing", {"missing"});
    try {
        reg.require("needs_missing");
        // Reached only if require returns normally; without it a missing exception would go
        // unnoticed.
        FAIL() << "no error";
    } catch (const module_error& e) {
        // The error names the dependency that could not be found, not the module that was asked
        // for.
        EXPECT_EQ(e.name(), "missing");
        EXPECT_NE(std::string(e.what()).find("'missing'"), std::string::npos);
    }
    EXPECT_FALSE(reg.platform_loader().is_loaded("needs_missing"));
    define("missing");
    // Works without defining "needs_missing" again, because the failed attempt was not remembered.
    EXPECT_NO_THROW(reg.require("needs_missing"));
}

TEST_F(registry_test, a_failing_constructor_is_an_error_naming_the_module) {
    int attempts = 0;
    reg.define("broken", [&](registry&) -> module_ptr {
        ++attempts;
        throw std::runtime_error("bad table");
    });
    try {
        reg.require("broken");
        FAIL() << "no error";
    } catch (const module_error& e) {
        EXPECT_EQ(e.name(), "broken");
        // The loader's own exception is turned into a module_error, with the original text kept
        // inside the message.
        EXPECT_NE(std::string(e.what()).find("bad table"), std::string::npos);
    }
    EXPECT_THROW(reg.require("broken"), module_error);
    // A failure is not cached: the second require runs the loader again.
    EXPECT_EQ(attempts, 2);
}

TEST_F(registry_test, a_module_that_needs_itself_is_an_error_not_a_recursion) {
    define("loop_a", {"loop_b"});
    define("loop_b", {"loop_a"});
    EXPECT_THROW(reg.require("loop_a"), module_error);
    // The failed attempt leaves nothing half-loaded behind.
    define("loop_b");
    EXPECT_NO_THROW(reg.require("loop_a"));
}

TEST_F(registry_test, typed_access_checks_presence_and_type) {
    define("journal");
    // Loads successfully but holds no module, so typed access has to reject it just like an
    // unknown name.
    reg.preload("nothing", [](registry&) { return module_ptr{}; });
    EXPECT_NO_THROW(reg.get<journal_module>("journal"));
    EXPECT_THROW(reg.get<other_module>("journal"), module_error);
    EXPECT_THROW(reg.get<other_module>("nothing"), module_error);
    EXPECT_THROW(reg.get<other_module>("unknown"), module_error);
}

TEST_F(registry_test, process_wide_names) {
    auto mine = std::make_shared<other_module>();
    EXPECT_FALSE(reg.is_bound("mgr_audio"));
    EXPECT_EQ(reg.bound("mgr_audio"), nullptr);
    reg.bind("mgr_audio", mine);
    EXPECT_TRUE(reg.is_bound("mgr_audio"));
    EXPECT_EQ(reg.bound("mgr_audio"), mine);
    EXPECT_EQ(reg.bound_as<other_module>("mgr_audio"), mine.get());
    // A wrong type gives nullptr here, where get() throws.
    EXPECT_EQ(reg.bound_as<journal_module>("mgr_audio"), nullptr);
    // A name is not a module: the loader does not know it.
    EXPECT_FALSE(reg.is_known("mgr_audio"));
    // Binding null removes the name.
    reg.bind("mgr_audio", nullptr);
    EXPECT_FALSE(reg.is_bound("mgr_audio"));
}

}  // namespace
