# The Debian package (cpack -G DEB, see scripts/package.sh): what `cmake --install`
# puts under the prefix, with the dependencies dpkg-shlibdeps reads from the binaries.
include(GNUInstallDirs)

# The example layouts beside the program, for kavora-render and the designer's open dialog.
install(FILES
    ${PROJECT_SOURCE_DIR}/examples/ClassComposite.KvLayout
    ${PROJECT_SOURCE_DIR}/examples/SchoolComposite.KvLayout
    ${PROJECT_SOURCE_DIR}/examples/Restesselo_Names1.KvLayout
    ${PROJECT_SOURCE_DIR}/examples/Restesselo_NoNames1.KvLayout
    ${PROJECT_SOURCE_DIR}/examples/TeamPicture.KvLayout
    ${PROJECT_SOURCE_DIR}/examples/NameTiles.KvLayout
    DESTINATION ${CMAKE_INSTALL_DATADIR}/kavora/examples)

# Packaging builds only what it installs (scripts/package.sh builds the two programs);
# without this cpack would build the tests as well, every time.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Kavora)
set(CPACK_PACKAGE_CONTACT "Kavora <info@kavora.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "page designer for class composites and team pictures")
set(CPACK_PACKAGE_DESCRIPTION
    "Kavora designs pages for school and sports photographers: class composites
that tile a class of portraits with a name under each, team pictures, name
tiles, rich text, QR and Code 128 codes. Layouts are stored as .KvLayout files
and exported as JPEG, PNG or PDF. kavora is the designer; kavora-render draws
layouts and whole schools of composites without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://kavora.app)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as plug-ins, so no binary names them: the SVG icons and pictures of the program.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# Arial in the templates resolves to Liberation Sans; a bare system's default sans-serif
# is otherwise a monospace font. xdg-utils opens help pages and links in the browser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-dejavu-core, xdg-utils")

include(CPack)
