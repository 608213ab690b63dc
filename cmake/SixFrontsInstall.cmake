# Install layout, desktop integration and the Debian package.
#
#   <prefix>/bin/sixfronts, sixfronts-battle          the programs (their install rules sit beside them)
#   <prefix>/share/sixfronts/                         the content folder; the programs find it at run
#                                                     time as ../share/sixfronts (sf::contentRoot)
#   <prefix>/share/applications/com.sixfronts.game.desktop
#   <prefix>/share/icons/hicolor/<N>x<N>/apps/com.sixfronts.game.png, scalable/apps/....svg
#   <prefix>/share/metainfo/com.sixfronts.game.metainfo.xml
#   <prefix>/share/man/man6/sixfronts.6, sixfronts-battle.6
#
# `cpack -G DEB` in the build folder makes the Debian package; its dependencies are the shared
# libraries the programs link (dpkg-shlibdeps) and the font the user interface draws with.
include_guard(GLOBAL)
include(GNUInstallDirs)

set(SF_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/game/app/desktop)
set(SF_APP_ID com.sixfronts.game)
# The release date of the metainfo file is the day the version was set, not the day of the build,
# so that a rebuild makes the same package.
set(SF_RELEASE_DATE 2027-01-02)

install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/sixfronts
  COMPONENT game PATTERN "*.md" EXCLUDE)

install(FILES ${SF_DESKTOP_DIR}/${SF_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
foreach(size 48 64 128 256 512)
  install(FILES ${SF_DESKTOP_DIR}/icons/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${SF_APP_ID}.png COMPONENT game)
endforeach()
install(FILES ${SF_DESKTOP_DIR}/sixfronts.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${SF_APP_ID}.svg COMPONENT game)

configure_file(${SF_DESKTOP_DIR}/${SF_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/desktop/${SF_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${SF_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)

configure_file(${SF_DESKTOP_DIR}/sixfronts.6 ${CMAKE_BINARY_DIR}/desktop/sixfronts.6 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/tools/battle/sixfronts-battle.6 ${CMAKE_BINARY_DIR}/desktop/sixfronts-battle.6 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/sixfronts.6 ${CMAKE_BINARY_DIR}/desktop/sixfronts-battle.6
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)

# Only the game: the static libraries, tests and benchmarks are not installed.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};game;/")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sixfronts)
set(CPACK_PACKAGE_VENDOR "Six Fronts Team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY sixfronts)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Six Fronts Team <team@sixfronts.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${PROJECT_DESCRIPTION}
 Each level gives a budget and a field: buy swordsmen, spearmen, archers, heavy
 knights and riders, place them, and watch the battle play out with physics.
 Played with mouse and keyboard, touch or a gamepad. sixfronts-battle plays one
 battle without a window and prints its result.")
# The shared libraries the programs link become dependencies; the font and OpenGL (which the
# window library and the GL loader open at run time) are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
# The package carries no debugging information (the build folder keeps it).
set(CPACK_STRIP_FILES ON)
include(CPack)
