// Brotli streams decoded with libbrotlidec.
#include "brotli.hpp"

#include <brotli/decode.h>

#include <cstdint>
#include <memory>

namespace quonda_ai_lib::assets {

std::optional<std::string> brotli_decode(std::string_view compressed)
{
    // The owning pointer frees the decoder on every way out, including the failures below.
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!decoder)
        return std::nullopt;

    auto const* next_in = reinterpret_cast<std::uint8_t const*>(compressed.data());
    std::size_t available_in = compressed.size();
    std::string out;
    // A first guess that grows on demand: 100 compressed bytes start with 456. The constant keeps
    // the size above zero for empty input, since doubling zero would never make room.
    out.resize(compressed.size() * 2 + 256);
    std::size_t written = 0;
    for (;;) {
        // Worked out anew each round, because the `resize` below may move the buffer.
        auto* next_out = reinterpret_cast<std::uint8_t*>(out.data()) + written;
        std::size_t available_out = out.size() - written;
        auto const state = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        written = out.size() - available_out;
        switch (state) {
        case BROTLI_DECODER_RESULT_SUCCESS:
            // The stream ended before the input did, so there are bytes after its end.
            if (available_in != 0)
                return std::nullopt;
            out.resize(written);
            return out;
        case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
            out.resize(out.size() * 2);
            break;
        // The whole input was offered from the first call on, so a wish for more means that the
        // stream is cut short.
        case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        case BROTLI_DECODER_RESULT_ERROR:
            return std::nullopt;
        }
    }
}

} // namespace quonda_ai_lib::assets
