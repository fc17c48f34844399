// SHA-384 and SHA-256 through OpenSSL's EVP digests.
#include "digest.hpp"

#include "result.hpp"

#include <openssl/evp.h>

namespace quonda_ai_lib {

namespace {

// `Digest` must be as long as the output of `kind`: EVP_Digest writes the full result into the
// array first, and the length check only runs afterwards. A new pair needs an array of exactly
// that size, such as 32 bytes for SHA-256.
template<class Digest>
Digest one_shot(std::string_view bytes, EVP_MD const* kind)
{
    Digest digest {};
    unsigned int length = 0;
    // NB: fails only when OpenSSL cannot allocate or lacks the digest; neither is something to answer.
    MUST(EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, kind, nullptr) == 1);
    MUST(length == digest.size());
    return digest;
}

} // namespace

Sha384 sha384(std::string_view bytes)
{
    return one_shot<Sha384>(bytes, EVP_sha384());
}

Sha256 sha256(std::string_view bytes)
{
    return one_shot<Sha256>(bytes, EVP_sha256());
}

// Defined here so that the OpenSSL types stay out of the header, which only declares the name.
struct Sha256Stream::Context {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx { EVP_MD_CTX_new(), &EVP_MD_CTX_free };
};

Sha256Stream::Sha256Stream()
    : context_(std::make_unique<Context>())
{
    MUST(context_->ctx != nullptr);
    MUST(EVP_DigestInit_ex(context_->ctx.get(), EVP_sha256(), nullptr) == 1);
}

// Has to stand after `Context` is complete, because the `unique_ptr` member deletes it here.
Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::update(std::string_view bytes)
{
    MUST(EVP_DigestUpdate(context_->ctx.get(), bytes.data(), bytes.size()) == 1);
}

Sha256 Sha256Stream::finish()
{
    Sha256 digest {};
    unsigned int length = 0;
    MUST(EVP_DigestFinal_ex(context_->ctx.get(), digest.data(), &length) == 1);
    MUST(length == digest.size());
    // A finalised context takes no more data until it is initialised again, so this lets the next
    // `update` start a fresh digest.
    MUST(EVP_DigestInit_ex(context_->ctx.get(), EVP_sha256(), nullptr) == 1);
    return digest;
}

std::string hex_lower(std::span<std::uint8_t const> bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (auto byte : bytes) {
        out += digits[byte >> 4];
        // High half first: 0xaf gives index 10, 'a', then index 15, 'f'.
        out += digits[byte & 0x0f];
    }
    return out;
}

} // namespace quonda_ai_lib
