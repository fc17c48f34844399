// SHA-384 through OpenSSL's one-shot EVP digest.
#include "digest.hpp"

#include "result.hpp"

#include <openssl/evp.h>

namespace quonda_ai_lib {

Sha384 sha384(std::string_view bytes)
{
    Sha384 digest {};
    unsigned int length = 0;
    // NB: fails only when OpenSSL cannot allocate or has no SHA-384 at all; neither is something to answer.
    MUST(EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha384(), nullptr) == 1);
    MUST(length == digest.size());
    return digest;
}

} // namespace quonda_ai_lib
