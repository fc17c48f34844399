# The built web interface (dist/, made by `npm run build` in web/) compressed file by file with Brotli at
# build time and embedded into the shell library as the asset table `dist_files` (quonda_ai_lib::assets).
# A file's name in the table is its path inside dist/; its bytes are one Brotli stream.
include_guard(GLOBAL)

set(QUONDA_DIST_DIR "${CMAKE_CURRENT_SOURCE_DIR}/dist" CACHE INTERNAL "the built web interface")
if(NOT EXISTS "${QUONDA_DIST_DIR}/index.html" OR NOT EXISTS "${QUONDA_DIST_DIR}/mini.html")
    message(FATAL_ERROR
        "The web interface is not built: ${QUONDA_DIST_DIR} has no index.html and mini.html.\n"
        "Run `npm ci && npm run build` in web/ first (scripts/build does both), then configure again.")
endif()

pkg_check_modules(BROTLI_ENC REQUIRED IMPORTED_TARGET libbrotlienc)
pkg_check_modules(BROTLI_DEC REQUIRED IMPORTED_TARGET libbrotlidec)

add_executable(quonda_brotli_compress "${CMAKE_CURRENT_SOURCE_DIR}/cmake/brotli_compress.cpp")
target_link_libraries(quonda_brotli_compress PRIVATE PkgConfig::BROTLI_ENC)

set(dist_compressed_dir "${CMAKE_CURRENT_BINARY_DIR}/dist_brotli")
file(GLOB_RECURSE dist_sources CONFIGURE_DEPENDS "${QUONDA_DIST_DIR}/*")
set(dist_compressed "")
foreach(source IN LISTS dist_sources)
    file(RELATIVE_PATH name "${QUONDA_DIST_DIR}" "${source}")
    set(compressed "${dist_compressed_dir}/${name}")
    add_custom_command(OUTPUT "${compressed}"
        COMMAND quonda_brotli_compress "${source}" "${compressed}"
        DEPENDS "${source}" quonda_brotli_compress
        COMMENT "Compressing dist/${name}"
        VERBATIM)
    list(APPEND dist_compressed "${compressed}")
endforeach()
add_custom_target(quonda_dist_compressed DEPENDS ${dist_compressed})
add_dependencies(quonda_shell quonda_dist_compressed)

quonda_embed(quonda_shell NAME dist_files NAMESPACE quonda_ai_lib::assets
    BASE_DIR "${dist_compressed_dir}" FILES ${dist_compressed})
target_link_libraries(quonda_shell PUBLIC PkgConfig::BROTLI_DEC)
