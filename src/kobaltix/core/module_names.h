#pragma once
// The names modules are defined under, where a module below the one named must find it.
namespace kx {

inline constexpr const char* facade_module = "kobaltix.kobaltix_public";

}  // namespace kx
