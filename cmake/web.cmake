# The web platform: Emscripten, with SDL2, SDL2_mixer, Bullet and SQLite built for it by
# tools/web/libs.sh (one folder per library in GOALRUSH_WEB_LIBS), and the header-only libraries
# taken from Debian's packages as on the desktop. Emscripten's own ports are never used: they
# download from the internet.
set(GOALRUSH_WEB_LIBS "" CACHE STRING "The web libraries' install folders: sdl2;sdl2-mixer;bullet;sqlite")
list(LENGTH GOALRUSH_WEB_LIBS count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "GOALRUSH_WEB_LIBS needs the four folders tools/web/libs.sh builds; use tools/web/build.sh")
endif()
list(GET GOALRUSH_WEB_LIBS 0 sdl2)
list(GET GOALRUSH_WEB_LIBS 1 mixer)
list(GET GOALRUSH_WEB_LIBS 2 bullet)
list(GET GOALRUSH_WEB_LIBS 3 sqlite)

# The host's header-only libraries, without the rest of /usr/include (its C library is not ours).
set(host ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${host})
foreach(entry nlohmann glm stb tiny_gltf.h)
  if(NOT EXISTS ${host}/${entry})
    file(CREATE_LINK /usr/include/${entry} ${host}/${entry} SYMBOLIC)
  endif()
endforeach()

add_library(goalrush_platform INTERFACE)
target_include_directories(goalrush_platform SYSTEM INTERFACE ${host} ${host}/stb
  ${sdl2}/include/SDL2 ${mixer}/include/SDL2 ${bullet}/include/bullet ${sqlite}/include)
target_include_directories(goalrush_platform BEFORE INTERFACE ${CMAKE_SOURCE_DIR}/engine/platform/web/include)
target_link_libraries(goalrush_platform INTERFACE
  ${mixer}/lib/libSDL2_mixer.a ${sdl2}/lib/libSDL2.a
  ${bullet}/lib/libBulletDynamics.a ${bullet}/lib/libBulletCollision.a ${bullet}/lib/libLinearMath.a
  ${sqlite}/lib/libsqlite3.a)
# The game throws and catches C++ exceptions (bad content, bad arguments). The coroutine shim in
# engine/platform/web/include names the library's std::experimental types, which clang 14 warns of;
# and the sources silence some of GCC's warnings by names clang does not know.
target_compile_options(goalrush_platform INTERFACE -fexceptions -Wno-deprecated-experimental-coroutine
  -Wno-unknown-warning-option)
target_link_options(goalrush_platform INTERFACE -fexceptions)

# CMake knows no whole-archive linking for Emscripten; its linker (wasm-ld) has the GNU flags.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
