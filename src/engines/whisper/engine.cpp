// The engine this build carries: whisper.cpp when it was found at configure time, otherwise a stand-in that
// loads nothing and says what is missing.
#include "engine.hpp"

#include "engines/whisper/texte.hpp"

namespace quonda_ai_lib::whisper {

namespace {

class FehlendeEngine final : public WhisperEngine {
public:
    Result<std::unique_ptr<WhisperKontext>> laden(std::string const&) override { return fail(texte::engine_fehlt); }
};

} // namespace

bool engine_eingebaut()
{
#if defined(QUONDA_WHISPER_CPP)
    return true;
#else
    return false;
#endif
}

std::shared_ptr<WhisperEngine> standard_engine()
{
#if defined(QUONDA_WHISPER_CPP)
    return whisper_cpp_engine();
#else
    return std::make_shared<FehlendeEngine>();
#endif
}

} // namespace quonda_ai_lib::whisper
