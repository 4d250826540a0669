# The Debian package (make deb): the program, the compressed manual page, the bash completion
# and /usr/share/doc/merlix, packed by CPack's DEB generator. Included when MERLIX_DEB is on,
# with CMAKE_INSTALL_PREFIX /usr.
set(MERLIX_DEB_MAINTAINER "The Merlix authors <merlix@example.org>"
  CACHE STRING "The Maintainer of the Debian package and of its changelog entries")

set(MERLIX_DEB_DOCS ${CMAKE_BINARY_DIR}/deb)
add_custom_command(
  OUTPUT ${MERLIX_DEB_DOCS}/copyright ${MERLIX_DEB_DOCS}/changelog.gz ${MERLIX_DEB_DOCS}/merlix.1.gz
  COMMAND bash ${CMAKE_SOURCE_DIR}/tools/deb-docs.sh ${CMAKE_SOURCE_DIR} ${MERLIX_MANUAL_PAGE}
    ${MERLIX_DEB_DOCS} ${MERLIX_DEB_MAINTAINER}
  VERBATIM
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/deb-docs.sh ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/CHANGES.md
    ${MERLIX_MANUAL_PAGE}
  COMMENT "Writing the copyright file, the changelog and the manual page of the package")
add_custom_target(deb_docs ALL DEPENDS ${MERLIX_DEB_DOCS}/copyright)

install(FILES ${MERLIX_DEB_DOCS}/merlix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${MERLIX_DEB_DOCS}/copyright ${MERLIX_DEB_DOCS}/changelog.gz README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME merlix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${MERLIX_DEB_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # merlix_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: what dpkg-shlibdeps finds the program linked with. The libraries it loads only when
# a worksheet is printed through CUPS or made into a PDF, and the PDF's font, are recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcups2, libcairo2, libqpdf29 | libqpdf30, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS gramps)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "research worksheets from Personal Ancestral File (PAF) databases")
# The summary is the first line of the Description, this the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Merlix is a terminal program for family historians and genealogists. It
reads a family database of Personal Ancestral File 2.x (PAF 2, the DOS
program: the files NAME2.DAT, INDIV2.DAT, MARR2.DAT and NOTES2.DAT),
never writing to it, and writes a research worksheet for each individual:
the parents, birth, christening, death and burial, every marriage with the
spouse, children and grandchildren, and the notes, with blanks where data
is missing, to be filled in at the archive or the library.
.
Worksheets are chosen by RIN, by a search form, from a RIN list, or as
the ancestors or descendants of an individual, and go to the screen, a
text file, a dot-matrix or CUPS printer, or a PDF document. The database
can also be exported as GEDCOM 5.5.1, for Gramps and other genealogy
software.")
include(CPack)
