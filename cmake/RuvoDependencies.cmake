# Every third-party library of the project, found once here.
set(CMAKE_AUTOMOC ON)
find_package(Qt5 5.15 REQUIRED COMPONENTS
  Core Concurrent Gui Widgets Qml Quick QuickControls2 Multimedia Network Sql Charts Test QuickTest LinguistTools)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBEVENT REQUIRED IMPORTED_TARGET libevent libevent_pthreads)
pkg_check_modules(JSONC REQUIRED IMPORTED_TARGET json-c)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavcodec libavformat libavutil libswscale libswresample)
pkg_check_modules(SPEEXDSP REQUIRED IMPORTED_TARGET speexdsp)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(LIBVLC REQUIRED IMPORTED_TARGET libvlc)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
# SHA-256 of exported files: OpenSSL's uses the CPU's SHA instructions where there are some
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
find_library(QUAZIP_LIBRARY NAMES quazip5 REQUIRED)
find_path(QUAZIP_INCLUDE_DIR NAMES quazip.h PATH_SUFFIXES quazip5 REQUIRED)
add_library(QuaZip::QuaZip UNKNOWN IMPORTED)
set_target_properties(QuaZip::QuaZip PROPERTIES
  IMPORTED_LOCATION ${QUAZIP_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${QUAZIP_INCLUDE_DIR}
  INTERFACE_LINK_LIBRARIES Qt5::Core)
