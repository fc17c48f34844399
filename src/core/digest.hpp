// Cryptographic digests of byte strings (OpenSSL libcrypto).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quonda_ai_lib {

using Sha384 = std::array<std::uint8_t, 48>;

Sha384 sha384(std::string_view bytes);

} // namespace quonda_ai_lib
