// quonda_ai: the executable only calls `run`.
#include "run.hpp"

int main()
{
    return quonda_ai_lib::run();
}
