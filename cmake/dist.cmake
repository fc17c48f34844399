# The built web interface (dist/, made by `npm run build` in web/) as the asset table `dist_files`
# (quonda_ai_lib::assets), file by file. Text is compressed with Brotli at build time and stored under its
# path inside dist/ with ".br" appended; everything else (pictures, films, sound, models, fonts) is
# compressed by its own format already and stored as it is, under its path.
#
# The table is a library of its own, `quonda_dist`: only the programs that serve the real pages link it
# (the executables, and the tests of the table and of the desktop). Every other program links
# `quonda_dist_empty`, the same table with no file in it, and stays small. Both are object libraries, so
# that the table is always part of the program that names it, whatever the order of the static libraries.
include_guard(GLOBAL)

set(QUONDA_DIST_DIR "${CMAKE_CURRENT_SOURCE_DIR}/dist" CACHE INTERNAL "the built web interface")
if(NOT EXISTS "${QUONDA_DIST_DIR}/index.html" OR NOT EXISTS "${QUONDA_DIST_DIR}/mini.html")
    message(FATAL_ERROR
        "The web interface is not built: ${QUONDA_DIST_DIR} has no index.html and mini.html.\n"
        "Run `npm ci && npm run build` in web/ first (scripts/build does both), then configure again.")
endif()

# The extensions (lower case) that are stored Brotli-compressed. WebAssembly is code and shrinks as well as
# text does.
set(QUONDA_DIST_BROTLI_TYPES html htm js mjs cjs css json map svg txt xml webmanifest wasm md csv)

pkg_check_modules(BROTLI_ENC REQUIRED IMPORTED_TARGET libbrotlienc)
pkg_check_modules(BROTLI_DEC REQUIRED IMPORTED_TARGET libbrotlidec)

add_executable(quonda_brotli_compress "${CMAKE_CURRENT_SOURCE_DIR}/cmake/brotli_compress.cpp")
target_link_libraries(quonda_brotli_compress PRIVATE PkgConfig::BROTLI_ENC)

set(dist_compressed_dir "${CMAKE_CURRENT_BINARY_DIR}/dist_brotli")
file(GLOB_RECURSE dist_sources CONFIGURE_DEPENDS "${QUONDA_DIST_DIR}/*")
set(dist_files "")
set(dist_names "")
set(dist_compressed "")
foreach(source IN LISTS dist_sources)
    file(RELATIVE_PATH name "${QUONDA_DIST_DIR}" "${source}")
    # NB: ".br" marks a compressed file in the table; a file of that name would be read as one.
    if(name MATCHES "\\.br$")
        message(FATAL_ERROR "dist/${name}: the asset table cannot hold a file whose name ends in .br")
    endif()
    string(REGEX MATCH "[^./]+$" extension "${name}")
    string(TOLOWER "${extension}" extension)
    if(NOT name MATCHES "\\.[^./]+$" OR NOT extension IN_LIST QUONDA_DIST_BROTLI_TYPES)
        list(APPEND dist_files "${source}")
        list(APPEND dist_names "${name}")
        continue()
    endif()
    set(compressed "${dist_compressed_dir}/${name}.br")
    add_custom_command(OUTPUT "${compressed}"
        COMMAND quonda_brotli_compress "${source}" "${compressed}"
        DEPENDS "${source}" quonda_brotli_compress
        COMMENT "Compressing dist/${name}"
        VERBATIM)
    list(APPEND dist_compressed "${compressed}")
    list(APPEND dist_files "${compressed}")
    list(APPEND dist_names "${name}.br")
endforeach()
add_custom_target(quonda_dist_compressed DEPENDS ${dist_compressed})

add_library(quonda_dist OBJECT)
add_dependencies(quonda_dist quonda_dist_compressed)
quonda_embed(quonda_dist NAME dist_files NAMESPACE quonda_ai_lib::assets FILES ${dist_files} NAMES ${dist_names})

add_library(quonda_dist_empty OBJECT "${CMAKE_CURRENT_SOURCE_DIR}/cmake/dist_empty.cpp")
target_include_directories(quonda_dist_empty PRIVATE "${CMAKE_CURRENT_BINARY_DIR}")

target_link_libraries(quonda_shell PUBLIC PkgConfig::BROTLI_DEC)
