// Start-up of the desktop application.
#include "run.hpp"

#include <cstdio>

namespace quonda_ai_lib {

int run()
{
    // FIXME: start the desktop shell once it exists; until then say so instead of pretending to run.
    std::fputs("Quonda.ai: die Desktop-Oberfläche ist in diesem Stand noch nicht enthalten.\n", stderr);
    return 1;
}

} // namespace quonda_ai_lib
