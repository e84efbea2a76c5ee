#pragma once
// Message digests in lower-case hex, for the signatures requests carry.
#include <string>
#include <string_view>

namespace kx {

// Empty when the digest cannot be made.
std::string sha1_hex(std::string_view text);
std::string sha256_hex(std::string_view text);

}  // namespace kx
