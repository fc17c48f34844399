# Speech recognition runs whisper.cpp in-process. Debian 12 packages no whisper.cpp, so the engine is built in
# only where CMake finds it (its CMake package or pkg-config "whisper"); elsewhere `transcribe_audio` answers
# that the engine is not built in, and everything around it works.
find_package(whisper CONFIG QUIET)
if(whisper_FOUND)
    target_compile_definitions(quonda_engines PRIVATE QUONDA_WHISPER_CPP)
    target_link_libraries(quonda_engines PRIVATE whisper)
    message(STATUS "Speech recognition: whisper.cpp ${whisper_VERSION} (CMake package)")
    return()
endif()
pkg_check_modules(WHISPER QUIET IMPORTED_TARGET whisper)
if(WHISPER_FOUND)
    target_compile_definitions(quonda_engines PRIVATE QUONDA_WHISPER_CPP)
    target_link_libraries(quonda_engines PRIVATE PkgConfig::WHISPER)
    message(STATUS "Speech recognition: whisper.cpp ${WHISPER_VERSION} (pkg-config)")
    return()
endif()

message(STATUS "Speech recognition: whisper.cpp not found — transcribe_audio will answer that it is not built in")
