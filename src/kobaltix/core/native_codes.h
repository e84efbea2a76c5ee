#pragma once
// What the utilities ask of the native extension: the device's advertising identifier and
// the scrambling of stored JSON. The extension's wrapper ("kobaltix.mod_kxext") answers it;
// the utilities sit below the services, so they know the wrapper only through this.
#include <optional>
#include <string>
#include <string_view>

namespace kx {

class native_codes {
public:
    virtual ~native_codes() = default;
    virtual std::string string_encode(std::string_view text) = 0;
    virtual std::string string_decode(std::string_view text) = 0;
    virtual std::optional<std::string> getifa() = 0;
};

}  // namespace kx
