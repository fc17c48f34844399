// The asset table with no file in it, for the programs that never serve the web interface: they link this
// in place of the embedded one (cmake/dist.cmake) and stay small. A lookup in it finds nothing.
#include "embedded/dist_files.hpp"

namespace quonda_ai_lib::assets {

std::span<EmbeddedFile const> dist_files()
{
    return {};
}

}
