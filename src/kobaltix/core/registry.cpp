#include "kobaltix/core/registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace kx {

namespace {

std::string readable_type(const char* mangled) {
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return out;
}

}  // namespace

module_error::module_error(std::string name, const std::string& message)
    : std::runtime_error(message), _name(std::move(name)) {}

void module_loader::define(const std::string& name, module_factory factory) {
    _definitions[name] = std::move(factory);
}

module_ptr module_loader::load(const std::string& name, registry& reg) {
    if (auto it = _loaded.find(name); it != _loaded.end()) return it->second;
    auto def = _definitions.find(name);
    if (def == _definitions.end()) throw module_error(name, "module '" + name + "' not found");
    // A copy: the module's constructor may define more modules while it runs.
    module_factory factory = def->second;
    module_ptr mod = reg.build(name, factory);
    _loaded[name] = mod;
    return mod;
}

registry::registry(platform::engine& eng) : _engine(eng) {}

registry::~registry() {
    _bound.clear();
    _boxes.clear();
    _loader._loaded.clear();
    while (!_built.empty()) _built.pop_back();
}

void registry::preload(const std::string& name, module_factory loader) { _preloaded[name] = std::move(loader); }

bool registry::is_known(const std::string& name) const {
    return has_box(name) || _preloaded.count(name) > 0 || _loader.is_loaded(name) || _loader.is_defined(name);
}

module_ptr registry::require(const std::string& name) {
    if (auto box = _boxes.find(name); box != _boxes.end()) return box->second;
    if (auto pre = _preloaded.find(name); pre != _preloaded.end()) {
        module_factory loader = pre->second;
        module_ptr mod = build(name, loader);
        _boxes[name] = mod;
        return mod;
    }
    return _loader.load(name, *this);
}

module_ptr registry::build(const std::string& name, const module_factory& factory) {
    // A module that asks for itself while it is being built would otherwise recurse for ever.
    if (!_loading.insert(name).second) throw module_error(name, "loop while loading module '" + name + "'");
    module_ptr mod;
    try {
        mod = factory(*this);
    } catch (const module_error&) {
        _loading.erase(name);
        throw;
    } catch (const std::exception& e) {
        _loading.erase(name);
        throw module_error(name, "error loading module '" + name + "': " + e.what());
    } catch (...) {
        _loading.erase(name);
        throw module_error(name, "error loading module '" + name + "'");
    }
    _loading.erase(name);
    if (mod) _built.push_back(mod);
    return mod;
}

void registry::forget(const std::string& name) {
    module_ptr gone;
    if (auto box = _boxes.find(name); box != _boxes.end()) {
        gone = box->second;
        _boxes.erase(box);
    }
    if (auto it = _loader._loaded.find(name); it != _loader._loaded.end()) {
        if (!gone) gone = it->second;
        _loader._loaded.erase(it);
    }
    if (gone) std::erase(_built, gone);
}

void registry::bind(const std::string& name, module_ptr mod) {
    // As with any name given nothing: it is unbound.
    if (!mod) _bound.erase(name);
    else _bound[name] = std::move(mod);
}

module_ptr registry::bound(const std::string& name) const {
    auto it = _bound.find(name);
    return it == _bound.end() ? nullptr : it->second;
}

void registry::throw_wrong_type(const std::string& name, bool present, const char* type) {
    if (!present) throw module_error(name, "module '" + name + "' is empty, not a " + readable_type(type));
    throw module_error(name, "module '" + name + "' is not a " + readable_type(type));
}

}  // namespace kx
