# Debian packages with cpack (from the build folder: cpack -G DEB):
#   zel       the game, libzel.so, zeltool, zel-install, zel-uninstall,
#             man pages, icons and documents
#   zel-demo  the demo game, its launcher, menu entry and AppStream data
set(CPACK_PACKAGE_NAME zel)
set(CPACK_PACKAGE_VENDOR "Zel")
set(CPACK_PACKAGE_CONTACT "Zel maintainers <maintainers@zel-game.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portable rebuild of a 1990s Chinese role-playing game")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game demo)
set(CPACK_COMPONENT_GAME_DESCRIPTION
  "Zel plays the data files of Vantaro, a Chinese role-playing game for\nWindows 95: isometric maps, event scripts, turn-based battles and GBK\ntext; with zeltool to build and take apart game data, and zel-install\nand zel-uninstall.")
set(CPACK_COMPONENT_DEMO_DESCRIPTION
  "The Lantern of Vantaro, a small adventure made with Zel's tools, for\nanyone who owns no game data: start it from the desktop menu or with\nzel-demo.")
set(CPACK_COMPONENT_DEMO_DEPENDS game)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A Debian revision: the packaging's changelog is changelog.Debian.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zel-game.org/")
set(CPACK_DEBIAN_GAME_PACKAGE_NAME zel)
# FFmpeg, libcdio, FluidSynth and espeak-ng are opened when first needed,
# so the shared library dependencies miss them: without them the game plays
# on without clips, a real drive's CD audio, MIDI music or speech.
list(JOIN ZEL_MEDIA_PACKAGES ", " zel_media_packages)
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "fonts-wqy-zenhei, fluid-soundfont-gm, ${zel_media_packages}")
set(CPACK_DEBIAN_GAME_PACKAGE_SUGGESTS "zel-demo")
set(CPACK_DEBIAN_DEMO_PACKAGE_NAME zel-demo)
set(CPACK_DEBIAN_DEMO_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# The shared libraries the programs need come from dpkg-shlibdeps, run by
# deb_depends.cmake on the built programs. CPack's own run would add
# ldconfig scripts for the engine, which is private to zel (/usr/lib/zel)
# and not in the linker's path.
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS OFF)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/deb-elf-files.txt CONTENT
  "$<TARGET_FILE:zel>\n$<TARGET_FILE:zel_engine_so>\n$<TARGET_FILE:zeltool>\n$<TARGET_FILE:zel-install>\n$<TARGET_FILE:zel-uninstall>\n")
set(ZEL_DEB_ELF_FILES ${CMAKE_BINARY_DIR}/deb-elf-files.txt)
set(ZEL_DEB_WORK ${CMAKE_BINARY_DIR}/deb-depends)
configure_file(${CMAKE_CURRENT_LIST_DIR}/deb_depends.cmake.in ${CMAKE_BINARY_DIR}/deb_depends.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/deb_depends.cmake)
include(CPack)
