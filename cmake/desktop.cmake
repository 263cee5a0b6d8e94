# The desktop platform: every library from Debian's packages, found through pkg-config and CMake.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(Threads REQUIRED)

add_library(goalrush_platform INTERFACE)
target_include_directories(goalrush_platform SYSTEM INTERFACE /usr/include/stb)
target_link_libraries(goalrush_platform INTERFACE nlohmann_json::nlohmann_json glm::glm
  PkgConfig::SQLITE3 PkgConfig::SDL2 PkgConfig::SDL2_MIXER PkgConfig::BULLET PkgConfig::EPOXY PkgConfig::CURL
  Threads::Threads)
