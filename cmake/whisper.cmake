# Speech recognition runs whisper.cpp in-process. Debian 12 packages no whisper.cpp, so the engine is built in
# only where CMake finds it (its CMake package or pkg-config "whisper"); elsewhere `transcribe_audio` answers
# that the engine is not built in, and everything around it works. The adapter itself is compiled and tested
# in every build against a double of the engine's C functions (tests/CMakeLists.txt).
include(CheckCXXSourceCompiles)

# A ggml built as separate backend libraries registers no backend until they are loaded; builds whose ggml
# offers `ggml_backend_load_all` get it called before the first model is loaded.
function(quonda_whisper_einbauen ziel)
    target_compile_definitions(quonda_engines PRIVATE QUONDA_WHISPER_CPP)
    target_link_libraries(quonda_engines PRIVATE ${ziel})
    set(CMAKE_REQUIRED_LIBRARIES ${ziel})
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles("#include <ggml-backend.h>\nint main() { ggml_backend_load_all(); }"
        QUONDA_GGML_BACKEND_LOAD_ALL)
    if(QUONDA_GGML_BACKEND_LOAD_ALL)
        target_compile_definitions(quonda_engines PRIVATE QUONDA_GGML_BACKEND_LOAD_ALL)
    endif()
endfunction()

find_package(whisper CONFIG QUIET)
if(whisper_FOUND)
    quonda_whisper_einbauen(whisper)
    message(STATUS "Speech recognition: whisper.cpp ${whisper_VERSION} (CMake package)")
    return()
endif()
pkg_check_modules(WHISPER QUIET IMPORTED_TARGET whisper)
if(WHISPER_FOUND)
    quonda_whisper_einbauen(PkgConfig::WHISPER)
    message(STATUS "Speech recognition: whisper.cpp ${WHISPER_VERSION} (pkg-config)")
    return()
endif()

message(STATUS "Speech recognition: whisper.cpp not found — transcribe_audio will answer that it is not built in")
