# The browser build: the same libraries, found in the prefix that scripts/build-web-deps.sh fills
# with static WebAssembly builds of Debian's sources. Linked by full path: a -l flag such as
# -lSDL2_mixer would make emcc fetch its own port from the internet instead.
set(BEXANI_WEB_PREFIX "" CACHE PATH "Prefix of the web build's libraries (from build-web-deps.sh)")
if(NOT EXISTS "${BEXANI_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "BEXANI_WEB_PREFIX must name a finished prefix from scripts/build-web-deps.sh")
endif()

# Exceptions are part of the code's error paths (content parsing, coroutine failures).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# This libc++ has only <experimental/coroutine> (see engine/coroutine.h); its compiler warns at
# every coroutine that the experimental names will go.
add_compile_options(-Wno-deprecated-experimental-coroutine)

function(bexani_web_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES;DEPS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(includes)
  foreach(dir ${ARG_INCLUDES})
    list(APPEND includes "${BEXANI_WEB_PREFIX}/include/${dir}")
  endforeach()
  set(libs)
  foreach(lib ${ARG_LIBS})
    list(APPEND libs "${BEXANI_WEB_PREFIX}/lib/${lib}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                           INTERFACE_LINK_LIBRARIES "${libs};${ARG_DEPS}")
endfunction()

bexani_web_library(bexani_web_zlib LIBS libz.a INCLUDES .)
bexani_web_library(bexani_web_png LIBS libpng16.a INCLUDES . DEPS bexani_web_zlib)
bexani_web_library(bexani_web_freetype LIBS libfreetype.a INCLUDES freetype2 DEPS bexani_web_png)
bexani_web_library(bexani_web_harfbuzz LIBS libharfbuzz.a INCLUDES harfbuzz DEPS bexani_web_freetype)
bexani_web_library(PkgConfig::SDL2 LIBS libSDL2_ttf.a libSDL2_mixer.a libSDL2.a
                   INCLUDES SDL2 DEPS bexani_web_harfbuzz)
bexani_web_library(PkgConfig::FRIBIDI LIBS libfribidi.a INCLUDES fribidi)
bexani_web_library(PkgConfig::SQLITE LIBS libsqlite3.a INCLUDES .)
bexani_web_library(PkgConfig::PNG LIBS libpng16.a INCLUDES . DEPS bexani_web_zlib)
bexani_web_library(nlohmann_json::nlohmann_json INCLUDES .)

# Paths inside the module's file system, filled from the data file.
set(BEXANI_CONTENT_DIR "/content")
set(BEXANI_FONT_DIR "/fonts")

# emcc's optimiser runs under node, which does not look in Debian's module folder by itself.
set(BEXANI_NODE_PATH "/usr/share/nodejs" CACHE PATH "Where Debian's nodejs keeps its modules")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${BEXANI_NODE_PATH})
