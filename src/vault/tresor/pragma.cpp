// The raw-key literal of a database key.
#include "pragma.hpp"

#include <openssl/crypto.h>

namespace quonda_ai_lib::tresor {

std::string pragma_wert(Schluessel const& schluessel)
{
    constexpr char ziffern[] = "0123456789ABCDEF";
    std::string literal = "\"x'";
    // 3 + 64 + 2 characters, reserved at once: growing later would leave key digits behind in
    // freed memory.
    literal.reserve(69);
    for (std::uint8_t byte : schluessel) {
        // High half first: 0xA7 becomes A7.
        literal += ziffern[byte >> 4];
        literal += ziffern[byte & 0x0F];
    }
    literal += "'\"";
    return literal;
}

GeheimerText::~GeheimerText()
{
    OPENSSL_cleanse(text.data(), text.size());
}

} // namespace quonda_ai_lib::tresor
