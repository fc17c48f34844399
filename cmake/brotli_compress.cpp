// Build tool: compresses one file into one Brotli stream, `brotli_compress <input> <output>`; the output is
// written beside its final name and renamed into place, so an interrupted build leaves no half file.
#include <brotli/encode.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// NB: quality 9 keeps a build of the full media set to minutes; the highest quality gains little on media
// that are compressed already and takes far longer.
constexpr int quality = 9;
constexpr int window_bits = 24;

int fail(std::string const& what)
{
    std::fprintf(stderr, "brotli_compress: %s\n", what.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return fail("usage: brotli_compress <input> <output>");
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
        return fail(std::string("cannot read ") + argv[1]);
    std::string const input { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    if (in.bad())
        return fail(std::string("cannot read ") + argv[1]);

    std::vector<std::uint8_t> output(BrotliEncoderMaxCompressedSize(input.size()) + 1024);
    std::size_t size = output.size();
    if (!BrotliEncoderCompress(quality, window_bits, BROTLI_MODE_GENERIC, input.size(),
            reinterpret_cast<std::uint8_t const*>(input.data()), &size, output.data()))
        return fail(std::string("cannot compress ") + argv[1]);

    std::filesystem::path const target = argv[2];
    std::error_code error;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    if (error)
        return fail("cannot create " + target.parent_path().string() + ": " + error.message());
    std::filesystem::path const partial = target.string() + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<char const*>(output.data()), static_cast<std::streamsize>(size));
        if (!out.flush())
            return fail("cannot write " + partial.string());
    }
    std::filesystem::rename(partial, target, error);
    if (error)
        return fail("cannot rename " + partial.string() + ": " + error.message());
    return 0;
}
