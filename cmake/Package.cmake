# The Debian package (cpack -G DEB, through `cmake --build build --target package` or
# scripts/package.sh): the program and orvia-cli in /usr/lib/orvia with the map plug-ins, the
# modules and the help pages, launchers in /usr/bin, and the template of a fresh installation
# in /usr/share/orvia/nova-instalacao, which each user's first start copies into the user's
# data directory. The template is made at packaging time by the very tools the build runs on
# build/orvia, so a packaged installation starts as a built one does.

set(ORVIA_PACKAGE_LIB lib/orvia)
set(ORVIA_PACKAGE_STAGING ${CMAKE_BINARY_DIR}/package-staging)

# Packaging builds what the package holds and the tools that make its template
# (package_contents), not every test and benchmark of the tree.
set(CMAKE_SKIP_PACKAGE_ALL_DEPENDENCY TRUE)
add_custom_target(package_contents)
add_dependencies(package_contents ORVIA orvia-cli
  Axial Tangencial Refrativo Elevacao Instantaneo Lentara Diferencial Duplo Mosaico Captor Processamento Backup
  orvia-create-tables orvia-example-exams orvia-calibrate-installation orvia-demo-clinic orvia-map-pictures
  orvia-program-icon)

install(TARGETS ORVIA orvia-cli RUNTIME DESTINATION ${ORVIA_PACKAGE_LIB})
install(TARGETS Axial Tangencial Refrativo Elevacao Instantaneo Lentara Diferencial Duplo Mosaico
        LIBRARY DESTINATION ${ORVIA_PACKAGE_LIB}/mapas PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(TARGETS Captor Processamento Backup
        LIBRARY DESTINATION ${ORVIA_PACKAGE_LIB}/modulos PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/ajuda/ DESTINATION ${ORVIA_PACKAGE_LIB}/ajuda)
# The marker that makes the program keep its configuration in each user's data directory.
file(WRITE ${CMAKE_BINARY_DIR}/package-marker
  "Programa instalado pelo pacote: a configuração e os dados de cada usuário ficam em ~/.local/share/orvia.\n")
install(FILES ${CMAKE_BINARY_DIR}/package-marker DESTINATION ${ORVIA_PACKAGE_LIB} RENAME INSTALACAO_DO_SISTEMA)

# A fresh installation laid out and filled in the staging directory, the icon drawn, the
# manual pages and the changelog compressed as Debian wants them (no time stamp).
install(CODE "
  set(staging \"${ORVIA_PACKAGE_STAGING}\")
  file(REMOVE_RECURSE \"\${staging}\")
  set(fresh \"\${staging}/nova-instalacao\")
  execute_process(COMMAND \"${CMAKE_COMMAND}\" -DPROGRAM_DIR=\${fresh} -DMAP_DIR=\${staging}/mapas
                          -DMODULE_DIR=\${staging}/modulos -DDATA_DIR=\${fresh}/dados
                          -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/LayOutInstallation.cmake
                  COMMAND_ERROR_IS_FATAL ANY)
  # The help pages are the program's: each user's installation links to them.
  file(REMOVE_RECURSE \"\${fresh}/ajuda\")
  foreach(step
      \"$<TARGET_FILE:orvia-create-tables>;\${fresh}/dados/Banco de Dados\"
      \"$<TARGET_FILE:orvia-example-exams>;\${fresh}\"
      \"$<TARGET_FILE:orvia-calibrate-installation>;\${fresh}\"
      \"$<TARGET_FILE:orvia-demo-clinic>;\${fresh}\"
      \"$<TARGET_FILE:orvia-map-pictures>;\${staging}/mapas\"
      \"$<TARGET_FILE:orvia-program-icon>;\${staging}/orvia.png;256\")
    execute_process(COMMAND \"${CMAKE_COMMAND}\" -E env QT_QPA_PLATFORM=offscreen \${step}
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  foreach(name orvia.1 orvia-cli.1 changelog)
    execute_process(COMMAND gzip -9n -c \"${CMAKE_SOURCE_DIR}/packaging/\${name}\"
                    OUTPUT_FILE \"\${staging}/\${name}.gz\" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
")
install(DIRECTORY ${ORVIA_PACKAGE_STAGING}/nova-instalacao/ DESTINATION share/orvia/nova-instalacao)
install(DIRECTORY ${ORVIA_PACKAGE_STAGING}/mapas/ DESTINATION ${ORVIA_PACKAGE_LIB}/mapas
        FILES_MATCHING PATTERN "*.bmp")
install(FILES ${ORVIA_PACKAGE_STAGING}/orvia.png DESTINATION share/icons/hicolor/256x256/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/orvia.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME orvia)
install(FILES ${ORVIA_PACKAGE_STAGING}/orvia.1.gz ${ORVIA_PACKAGE_STAGING}/orvia-cli.1.gz DESTINATION share/man/man1)
install(FILES ${ORVIA_PACKAGE_STAGING}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/orvia)
# The launchers: relative links into the program directory (the program finds its own
# directory through /proc/self/exe, links resolved).
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(CREATE_LINK ../${ORVIA_PACKAGE_LIB}/ORVIA \"\${bin}/orvia\" SYMBOLIC)
  file(CREATE_LINK ../${ORVIA_PACKAGE_LIB}/orvia-cli \"\${bin}/orvia-cli\" SYMBOLIC)
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvia)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ORVIA development team <orvia@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "corneal topographer workstation")
set(CPACK_PACKAGE_DESCRIPTION "The workstation software of a Placido-ring corneal topographer:
patient and exam records, image capture, ring processing, corneal maps and
their comparisons, contact-lens fitting simulation, calibration, reports and
backup, with orvia-cli for batch work. A fresh installation drives the
virtual instrument, so everything works without hardware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program loads at run time that dpkg-shlibdeps cannot see: the Qt platform and SQL
# plug-ins, Qt's Portuguese translations, the fonts its pictures and reports are
# drawn with, OpenGL drivers for the 3D view.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, libqt6sql6-sqlite, libqt6sql6-psql, qt6-translations-l10n, fonts-dejavu-core, libgl1-mesa-dri")
# The copies of a clinic server's records (pg_dump, pg_restore).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client")
include(CPack)
