# Which source folder may include which. A folder always includes itself; anything else it
# includes from src/ must be listed here. Included by the build (a broken rule stops the
# configure step) and run by the tests as a script:
#   cmake -DKX_ROOT=<source dir> -P cmake/layers.cmake
#
# The platform: core (the display tree, clock, timers, events, files, text measuring)
# <- services (the phone's services, their desktop stand-ins and the engine that hands them
# out) <- controls <- sdl (the SDL backends). The framework uses no SDL backend.
# The framework: core <- res <- tui <- dialogs <- services <- levels <- ads <- facade; the
# layers below the ads reach them only through interface headers of their own.
# Calls that must run the other way go through small hook interfaces the lower folder owns.
cmake_policy(SET CMP0057 NEW)
set(KX_PLATFORM_USE "platform/core platform/services platform/controls")
set(KX_LAYERS
  "platform/core"
  "platform/services=platform/core"
  "platform/controls=platform/core platform/services"
  "platform/sdl=platform/core platform/services"
  "kobaltix/core=${KX_PLATFORM_USE}"
  "kobaltix/res=${KX_PLATFORM_USE} kobaltix/core"
  "kobaltix/tui=${KX_PLATFORM_USE} kobaltix/core kobaltix/res"
  "kobaltix/dialogs=${KX_PLATFORM_USE} kobaltix/core kobaltix/res kobaltix/tui"
  "kobaltix/services=${KX_PLATFORM_USE} kobaltix/core kobaltix/res kobaltix/tui kobaltix/dialogs"
  "kobaltix/levels=${KX_PLATFORM_USE} kobaltix/core kobaltix/res kobaltix/tui kobaltix/dialogs kobaltix/services"
  "kobaltix/ads=${KX_PLATFORM_USE} kobaltix/core kobaltix/res kobaltix/tui kobaltix/dialogs kobaltix/services kobaltix/levels"
  "kobaltix/facade=${KX_PLATFORM_USE} kobaltix/core kobaltix/res kobaltix/tui kobaltix/dialogs kobaltix/services kobaltix/levels kobaltix/ads"
  "game=${KX_PLATFORM_USE} kobaltix/core kobaltix/res kobaltix/tui kobaltix/dialogs kobaltix/services kobaltix/levels kobaltix/facade game/common"
  "game/common=${KX_PLATFORM_USE} kobaltix/core kobaltix/res kobaltix/tui kobaltix/dialogs kobaltix/services kobaltix/levels kobaltix/facade game"
  "sim=${KX_PLATFORM_USE} platform/sdl kobaltix/core kobaltix/res kobaltix/tui kobaltix/dialogs kobaltix/services kobaltix/levels kobaltix/facade game game/common"
)

if(NOT KX_ROOT)
  set(KX_ROOT ${CMAKE_SOURCE_DIR})
endif()

set(kx_broken 0)
set(kx_known "")
foreach(rule ${KX_LAYERS})
  # "folder=uses" (uses a list) or a lone folder.
  string(FIND "${rule}" "=" eq)
  if(eq LESS 0)
    set(folder "${rule}")
    set(allowed "${rule}")
  else()
    string(SUBSTRING "${rule}" 0 ${eq} folder)
    math(EXPR after "${eq} + 1")
    string(SUBSTRING "${rule}" ${after} -1 uses)
    string(REPLACE " " ";" uses "${uses}")
    set(allowed ${folder} ${uses})
  endif()
  list(APPEND kx_known ${folder})
  file(GLOB files ${KX_ROOT}/src/${folder}/*.h ${KX_ROOT}/src/${folder}/*.cpp)
  foreach(f ${files})
    file(STRINGS ${f} includes REGEX "^#include \"(platform|kobaltix|game|sim)/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"(.*)/[^/]*\".*$" "\\1" dir "${line}")
      if(NOT dir IN_LIST allowed)
        file(RELATIVE_PATH rel ${KX_ROOT} ${f})
        message(SEND_ERROR "${rel}: ${line}: src/${folder} may include only from ${allowed}")
        set(kx_broken 1)
      endif()
    endforeach()
  endforeach()
endforeach()

# A source folder the rules do not name would escape them.
file(GLOB_RECURSE kx_sources ${KX_ROOT}/src/*.h ${KX_ROOT}/src/*.cpp)
foreach(f ${kx_sources})
  file(RELATIVE_PATH rel ${KX_ROOT}/src ${f})
  get_filename_component(dir ${rel} DIRECTORY)
  if(NOT dir IN_LIST kx_known)
    message(SEND_ERROR "src/${rel}: its folder has no include rule in cmake/layers.cmake")
    set(kx_broken 1)
  endif()
endforeach()

if(kx_broken AND CMAKE_SCRIPT_MODE_FILE)
  message(FATAL_ERROR "the include rules are broken")
endif()
