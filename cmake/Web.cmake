# The web build: the same project configured with emcmake. The wasm libraries
# come from scripts/web's cache (QD_WASM_PREFIX); everything that runs at build
# time (the asset generator, the icon scaler) is built for the host in a tree of
# its own and run from here.

set(QD_WASM_PREFIX "" CACHE PATH "Where scripts/web installed the wasm libraries")
set(QD_WEB_OUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "The static folder the web build writes")
# The game's own code at this level (the libraries are built at -O2 by
# scripts/web); docs/web.md has the win frame measured at each.
set(QD_WEB_OPTIMIZE "-Os" CACHE STRING "Optimisation level of the web build's own code and its link")
set(CMAKE_C_FLAGS_RELEASE "${QD_WEB_OPTIMIZE} -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "${QD_WEB_OPTIMIZE} -DNDEBUG")
if(NOT EXISTS "${QD_WASM_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No wasm libraries under QD_WASM_PREFIX=\"${QD_WASM_PREFIX}\": build with scripts/web")
endif()

# Every archive by its full path: emcc turns -lSDL2_mixer and friends into its
# own ports, which would try to download.
function(qd_wasm_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(archives)
  foreach(name IN LISTS ARGN)
    list(APPEND archives "${QD_WASM_PREFIX}/lib/${name}")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${QD_WASM_PREFIX}/include/SDL2;${QD_WASM_PREFIX}/include"
    INTERFACE_LINK_LIBRARIES "${archives}")
endfunction()
qd_wasm_library(PkgConfig::PLIST libplist-2.0.a)
qd_wasm_library(PkgConfig::SDL2 libSDL2.a)
qd_wasm_library(PkgConfig::SDL2_TTF libSDL2_ttf.a libfreetype.a)
qd_wasm_library(PkgConfig::SDL2_IMAGE libSDL2_image.a)
qd_wasm_library(PkgConfig::SDL2_MIXER libSDL2_mixer.a)

include(ExternalProject)
set(QD_HOST_DIR ${CMAKE_BINARY_DIR}/host)
set(QD_HOST_ASSETGEN ${QD_HOST_DIR}/tools/assetgen/assetgen)
set(QD_HOST_WEB_ASSETS ${QD_HOST_DIR}/app/web/qd_web_assets)
ExternalProject_Add(qd_host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${QD_HOST_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DQD_BUILD_SDL=OFF -DQD_BUILD_TESTS=OFF -DQD_BUILD_BENCH=OFF
    -DCMAKE_TOOLCHAIN_FILE= -DCMAKE_C_COMPILER=cc -DCMAKE_CXX_COMPILER=c++
  # Configured again first: a target new since the last configure would be
  # unknown to the old Makefiles, which only notice changes for targets they know.
  BUILD_COMMAND ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${QD_HOST_DIR}
    COMMAND ${CMAKE_COMMAND} --build ${QD_HOST_DIR} --target assetgen qd_web_assets
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${QD_HOST_ASSETGEN} ${QD_HOST_WEB_ASSETS}
  USES_TERMINAL_BUILD ON)

set(qd_assets_stamp ${CMAKE_BINARY_DIR}/qd_assets.stamp)
add_custom_command(
  OUTPUT ${qd_assets_stamp}
  COMMAND ${QD_HOST_ASSETGEN} --out ${QD_FILES_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${qd_assets_stamp}
  DEPENDS qd_host_tools ${QD_HOST_ASSETGEN}
  COMMENT "Generating the resource tree in ${QD_FILES_DIR} (host asset generator)"
  VERBATIM)
add_custom_target(qd_assets ALL DEPENDS ${qd_assets_stamp})
