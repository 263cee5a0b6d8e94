# The page: index.html with index.js, index.wasm and index.data (the content and the
# fonts, preloaded into the page's file system at the paths the desktop uses).
add_executable(goalrush app/web/main.cpp)
target_compile_options(goalrush PRIVATE ${GOALRUSH_WARNINGS})
target_link_libraries(goalrush PRIVATE harness)
set_target_properties(goalrush PROPERTIES OUTPUT_NAME index SUFFIX ".js")
configure_file(app/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)

set(web_dir ${CMAKE_SOURCE_DIR}/engine/platform/web)
set(fonts /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
# SHELL: keeps each option with its value (CMake would merge repeated options).
set(preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
foreach(font ${fonts})
  list(APPEND preload "SHELL:--preload-file ${font}@${font}")
endforeach()
# SDL's Web Audio output (SDL2_mixer plays through it) calls these from JavaScript the linker cannot
# see: it resumes the audio context on the first touch or key, as browsers require. A file keeps the
# names' '$' away from the shell.
file(WRITE ${CMAKE_BINARY_DIR}/sdl-audio-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(goalrush PRIVATE
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-audio-functions.json
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -lidbfs.js
  --js-library ${web_dir}/library.js
  ${preload})
# The content is packed at link time: a changed file packs it again.
file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_property(TARGET goalrush APPEND PROPERTY LINK_DEPENDS ${web_dir}/library.js ${content_files})
