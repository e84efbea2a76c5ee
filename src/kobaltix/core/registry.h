#pragma once
// The module loader. Every framework and game module is built here once, on first use,
// and shared by all its users for the run. A name is looked up in three places, in order:
//   1. the boxes: modules already given out by a preloaded loader (an empty result counts);
//   2. the preloaded loaders, each run once, its result boxed;
//   3. the platform loader: the known module definitions, with their own cache.
// Beside the loader sit the process-wide names the bootstrap binds ("syscfg", "mgr_audio",
// ...), which the game may fill with its own modules before the framework starts.
#include "platform/services/engine.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace kx {

class registry;

class module {
public:
    virtual ~module() = default;

    // The mark the bootstrap puts on a manager the game bound before the framework loaded:
    // the framework's start-up leaves such a module to initialise itself.
    void mark_old_mod() { _old_mod = true; }
    bool is_old_mod() const { return _old_mod; }

private:
    bool _old_mod = false;
};

using module_ptr = std::shared_ptr<module>;
// Builds a module. The module's constructor requires what it needs first, so modules are
// built depth first. A factory may give an empty pointer: the name then counts as loaded.
using module_factory = std::function<module_ptr(registry&)>;

// A module that cannot be found, whose construction failed, or that is not what was asked for.
class module_error : public std::runtime_error {
public:
    module_error(std::string name, const std::string& message);
    const std::string& name() const { return _name; }

private:
    std::string _name;
};

// The platform's standard loader: definitions by name and the modules built from them.
class module_loader {
public:
    void define(const std::string& name, module_factory factory);
    bool is_defined(const std::string& name) const { return _definitions.count(name) > 0; }
    bool is_loaded(const std::string& name) const { return _loaded.count(name) > 0; }
    // The cached module, else builds it from its definition; throws module_error when unknown.
    module_ptr load(const std::string& name, registry& reg);
    void forget(const std::string& name) { _loaded.erase(name); }

private:
    friend class registry;
    std::map<std::string, module_factory> _definitions;
    std::map<std::string, module_ptr> _loaded;
};

class registry {
public:
    explicit registry(platform::engine& eng);
    ~registry();
    registry(const registry&) = delete;
    registry& operator=(const registry&) = delete;

    platform::engine& engine() const { return _engine; }

    // A module the platform loader knows by name.
    void define(const std::string& name, module_factory factory) { _loader.define(name, std::move(factory)); }
    // A preloaded loader, consulted before the platform loader.
    void preload(const std::string& name, module_factory loader);
    // Whether require can give the name without failing to find it.
    bool is_known(const std::string& name) const;

    // The module of that name, built on first use. Throws module_error when it cannot be
    // found or its construction fails; nothing is cached for it then.
    module_ptr require(const std::string& name);

    // Typed access: throws module_error when the module is missing, empty or of another type.
    // Without a name, the module's own (T::module_name).
    template <class T>
    T& get() {
        return get<T>(T::module_name);
    }
    template <class T>
    T& get(const std::string& name) {
        module_ptr mod = require(name);
        auto* typed = dynamic_cast<T*>(mod.get());
        if (!typed) throw_wrong_type(name, mod != nullptr, typeid(T).name());
        return *typed;
    }

    // Unloads a module from both caches, so the next require builds it afresh. Dialog
    // modules are forgotten when their popup closes.
    void forget(const std::string& name);

    bool has_box(const std::string& name) const { return _boxes.count(name) > 0; }
    const module_loader& platform_loader() const { return _loader; }

    // Process-wide names. Binding an empty module leaves the name unbound.
    void bind(const std::string& name, module_ptr mod);
    void unbind(const std::string& name) { _bound.erase(name); }
    bool is_bound(const std::string& name) const { return _bound.count(name) > 0; }
    module_ptr bound(const std::string& name) const;
    // The bound module as T, or nullptr when the name is unbound or holds something else.
    template <class T>
    T* bound_as(const std::string& name) const {
        return dynamic_cast<T*>(bound(name).get());
    }

private:
    friend class module_loader;
    module_ptr build(const std::string& name, const module_factory& factory);
    [[noreturn]] static void throw_wrong_type(const std::string& name, bool present, const char* type);

    platform::engine& _engine;
    std::map<std::string, module_factory> _preloaded;
    std::map<std::string, module_ptr> _boxes;
    module_loader _loader;
    std::map<std::string, module_ptr> _bound;
    std::set<std::string> _loading;
    // Modules in the order they were built: torn down in reverse, so a module goes before
    // the modules it was built on.
    std::vector<module_ptr> _built;
};

}  // namespace kx
