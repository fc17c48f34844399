# SQLCipher from Debian (bookworm-backports), linked statically as the target `SQLCipher::SQLCipher`.
#
# WebKitGTK loads the plain libsqlite3, which exports the same symbols: the static archive keeps our copy
# private to the executable, and --exclude-libs keeps its symbols out of any dynamic symbol table. Code that
# opens a database still refuses it when `PRAGMA cipher_version` comes back empty.
include_guard(GLOBAL)

find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)

find_path(SQLCIPHER_INCLUDE_DIR sqlite3.h PATHS /usr/include/sqlcipher NO_DEFAULT_PATH REQUIRED)
find_library(SQLCIPHER_STATIC_LIBRARY NAMES libsqlcipher.a REQUIRED)

add_library(SQLCipher::SQLCipher STATIC IMPORTED GLOBAL)
set_target_properties(SQLCipher::SQLCipher PROPERTIES
    IMPORTED_LOCATION "${SQLCIPHER_STATIC_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${SQLCIPHER_INCLUDE_DIR}"
    INTERFACE_COMPILE_DEFINITIONS "SQLITE_HAS_CODEC"
    INTERFACE_LINK_LIBRARIES "OpenSSL::Crypto;Threads::Threads;${CMAKE_DL_LIBS};m"
    INTERFACE_LINK_OPTIONS "LINKER:--exclude-libs,ALL")
