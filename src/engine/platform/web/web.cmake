# The browser build (emscripten): the same engine and game as the desktop program, compiled to WebAssembly, with
# the page, its manifest and service worker around it. scripts/web configures it with the libraries' prefix on
# CMAKE_FIND_ROOT_PATH; the output (build-web/) is a folder any static file server can serve.
set(WEB_DIR ${CMAKE_SOURCE_DIR}/src/engine/platform/web)

# Emscripten's libc++ 13 lacks <coroutine> and the floating-point <charconv>: the compat headers come first.
target_include_directories(engine_core BEFORE PUBLIC ${WEB_DIR}/compat)
# The game catches exceptions (bad authored data, internal errors): they must be real ones, not aborts.
target_compile_options(engine_core PUBLIC -fexceptions)

# The browser's frame loop and page hooks, and the App's way of running in them.
add_library(engine_platform_web STATIC ${WEB_DIR}/browser_loop.cpp)
target_link_libraries(engine_platform_web PUBLIC engine_core)
target_sources(engine_app PRIVATE ${CMAKE_SOURCE_DIR}/src/engine/app/browser_app.cpp)
target_link_libraries(engine_app PUBLIC engine_platform_web)

# The fonts carry only the glyphs the game can show, so the download stays small.
set(WEB_FONTS ${CMAKE_BINARY_DIR}/web-fonts)
file(GLOB_RECURSE WEB_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.json ${CMAKE_SOURCE_DIR}/src/*.cpp)
add_custom_command(
  OUTPUT ${WEB_FONTS}/DejaVuSans.ttf ${WEB_FONTS}/DejaVuSans-Bold.ttf
  COMMAND python3 ${WEB_DIR}/subset_fonts.py ${WEB_FONTS} ${CMAKE_SOURCE_DIR}
  DEPENDS ${WEB_DIR}/subset_fonts.py ${WEB_TEXT_SOURCES}
  COMMENT "Subsetting the fonts to the game's glyphs")
add_custom_target(web_fonts DEPENDS ${WEB_FONTS}/DejaVuSans.ttf ${WEB_FONTS}/DejaVuSans-Bold.ttf)
add_dependencies(velmora web_fonts)

file(GLOB_RECURSE WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(WEB_JS ${WEB_DIR}/saves.js ${WEB_DIR}/page_bridge.js)
target_link_options(velmora PRIVATE
  -fexceptions
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  # Phones kill pages far below the 2 GiB default; the game needs well under half of this at 1170 x 2532.
  -sMAXIMUM_MEMORY=256MB
  -sMIN_WEBGL_VERSION=1
  # SDL's browser audio calls these from its inline JavaScript, which the linker cannot see.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${WEB_DIR}/library_funcs.json
  -lidbfs.js
  # SHELL: keeps each option with its value (CMake would merge the repeated option names).
  "SHELL:--pre-js ${WEB_DIR}/saves.js"
  "SHELL:--pre-js ${WEB_DIR}/page_bridge.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/Tests"
  "SHELL:--preload-file ${WEB_FONTS}@/assets/Fonts")
# The fonts are packed into the data file at the link, so a font cut anew (a changed subset) links again.
set_target_properties(velmora PROPERTIES LINK_DEPENDS
  "${WEB_JS};${WEB_ASSETS};${WEB_FONTS}/DejaVuSans.ttf;${WEB_FONTS}/DejaVuSans-Bold.ttf")

# The text library's shaping, checked by the browser tests on the fonts the page ships: a node program.
add_executable(shaping_check ${CMAKE_SOURCE_DIR}/src/engine/platform/sdl/shaping_check.cpp)
target_include_directories(shaping_check PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(shaping_check PRIVATE PkgConfig::SDL2)
target_link_options(shaping_check PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
set_target_properties(shaping_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)  # not served

# Home screens want PNG icons: the SVG icon rasterised by a small node program, with SDL2_image as in the game.
add_executable(make_icon ${CMAKE_SOURCE_DIR}/src/engine/platform/sdl/make_icon.cpp)
target_link_libraries(make_icon PRIVATE PkgConfig::SDL2)
target_link_options(make_icon PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
set_target_properties(make_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)  # not served
set(WEB_ICONS)
foreach(size 192 512)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/icon-${size}.png
    COMMAND node --no-experimental-fetch ${CMAKE_BINARY_DIR}/tools/make_icon.js ${WEB_DIR}/page/icon.svg ${size}
            ${CMAKE_BINARY_DIR}/icon-${size}.png
    DEPENDS make_icon ${WEB_DIR}/page/icon.svg
    COMMENT "Rasterising the ${size} px icon")
  list(APPEND WEB_ICONS ${CMAKE_BINARY_DIR}/icon-${size}.png)
endforeach()

# The page around the program: the shell, its script, the manifest, the service worker and the icons, with the
# file sizes (for the loading bar) and a content hash (the service worker's cache name) written in.
file(GLOB WEB_PAGE_FILES CONFIGURE_DEPENDS ${WEB_DIR}/page/*)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/index.html
  COMMAND python3 ${WEB_DIR}/make_page.py ${WEB_DIR}/page ${CMAKE_BINARY_DIR}
  DEPENDS velmora ${WEB_DIR}/make_page.py ${VELMORA_STRING_TABLES} ${WEB_PAGE_FILES} ${WEB_ICONS}
  COMMENT "Writing the page")
add_custom_target(web_page ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html)
