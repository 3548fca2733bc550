# Debian packages with cpack (from the build folder: cpack -G DEB):
#   zel       the game, libzel.so, zeltool, zel-install, zel-uninstall,
#             man pages and icons
#   zel-demo  the demo game and the desktop entry that plays it
set(CPACK_PACKAGE_NAME zel)
set(CPACK_PACKAGE_VENDOR "Zel")
set(CPACK_PACKAGE_CONTACT "Zel developers <zel@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portable rebuild of a 1990s Chinese role-playing game")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game demo)
set(CPACK_COMPONENT_GAME_DESCRIPTION
  "Zel plays the data files of Vantaro, a Chinese role-playing game for Windows 95:\n isometric maps, event scripts, turn-based battles and GBK text; with zeltool\n to build and take apart game data, and zel-install and zel-uninstall.")
set(CPACK_COMPONENT_DEMO_DESCRIPTION
  "A small adventure made with Zel's tools, for anyone who owns no game data:\n start it from the desktop menu or with zel --demo.")
set(CPACK_COMPONENT_DEMO_DEPENDS game)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME zel)
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
# FFmpeg, libcdio and FluidSynth are opened when first needed, so the
# shared library dependencies miss them: without them the game plays on
# without clips, a real drive's CD audio or MIDI music.
list(JOIN ZEL_MEDIA_PACKAGES ", " zel_media_packages)
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "fonts-wqy-zenhei, fluid-soundfont-gm, ${zel_media_packages}")
set(CPACK_DEBIAN_DEMO_PACKAGE_NAME zel-demo)
set(CPACK_DEBIAN_DEMO_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
include(CPack)
