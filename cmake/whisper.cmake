# Speech recognition runs whisper.cpp in-process. Debian 12 packages no whisper.cpp, so the engine is built in
# only where CMake finds it (its CMake package or pkg-config "whisper"); elsewhere `transcribe_audio` answers
# that the engine is not built in, and everything around it works.
#
# Without the library, the adapter (src/engines/whisper/whisper_cpp.cpp) is still compiled once against the
# headers of Debian's newest whisper.cpp packages (scripts/whisper-headers, fetched once per build folder), so
# it keeps matching the real API. It cannot be linked there.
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
set(whisper_headers "${CMAKE_CURRENT_BINARY_DIR}/whisper-headers")
if(NOT EXISTS "${whisper_headers}/whisper.h")
    execute_process(COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/whisper-headers" "${whisper_headers}"
        RESULT_VARIABLE whisper_headers_result OUTPUT_QUIET ERROR_VARIABLE whisper_headers_error)
    if(NOT whisper_headers_result EQUAL 0)
        message(STATUS "Speech recognition: the whisper.cpp headers could not be fetched, the adapter is not "
            "checked against them: ${whisper_headers_error}")
    endif()
endif()
if(EXISTS "${whisper_headers}/whisper.h")
    add_library(quonda_whisper_adapter_check OBJECT src/engines/whisper/whisper_cpp.cpp)
    target_compile_definitions(quonda_whisper_adapter_check PRIVATE QUONDA_WHISPER_CPP)
    target_include_directories(quonda_whisper_adapter_check PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src" "${whisper_headers}")
    target_link_libraries(quonda_whisper_adapter_check PRIVATE nlohmann_json::nlohmann_json)
    message(STATUS "Speech recognition: the adapter is compiled against the whisper.cpp headers")
endif()
