#include "kobaltix/services/digest.h"

#include <openssl/evp.h>

#include <cstdio>

namespace kx {

namespace {

std::string digest_hex(std::string_view text, const EVP_MD* kind) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(text.data(), text.size(), digest, &length, kind, nullptr)) return {};
    std::string hex;
    char byte[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}

}  // namespace

std::string sha1_hex(std::string_view text) { return digest_hex(text, EVP_sha1()); }
std::string sha256_hex(std::string_view text) { return digest_hex(text, EVP_sha256()); }

}  // namespace kx
