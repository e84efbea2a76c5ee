#pragma once
// The names modules are defined under, where a module below the one named must find it.
namespace kx {

inline constexpr const char* facade_module = "kobaltix.kobaltix_public";
inline constexpr const char* ads_hub_module = "kobaltix.mod_ads";

}  // namespace kx
