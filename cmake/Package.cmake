# A Debian package of the desktop program:
#   cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
#     -DQD_BUILD_TESTS=OFF -DQD_BUILD_BENCH=OFF
#   cmake --build build/package -j && (cd build/package && cpack -G DEB)
# (scripts/package does just that.)
set(CPACK_PACKAGE_NAME quillmoor-desk)
set(CPACK_PACKAGE_VENDOR "The Quillmoor Desk developers")
set(CPACK_PACKAGE_CONTACT "The Quillmoor Desk developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Klondike patience for a portrait window")
set(CPACK_PACKAGE_DESCRIPTION
  "Klondike patience laid out for a phone held upright, in a tall window of its own: drag or tap cards, draw one or three, undo, hints, and a solver that says whether the deal can still be won.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# What the program links comes from dpkg-shlibdeps; SDL2_mixer it opens itself
# when sound starts (engine/backend/sdl/MixerLibrary), so no linker records it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0 (>= 2.6)")
set(CPACK_STRIP_FILES ON)
include(CPack)
