# Install: the kernel file, its header, pkg-config and CMake package files. Drivers, data files and
# tools install themselves from their folders into VEK_DATA_INSTALL_DIR and the binary folder.
include(CMakePackageConfigHelpers)

# The kernel file keeps its execute bits (CMake drops them from shared libraries on Debian):
# started directly, it prints its banner.
install(TARGETS vek EXPORT vekTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                    WORLD_READ WORLD_EXECUTE
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/vek/vek.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vek)
install(EXPORT vekTargets NAMESPACE vek:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vek)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vekConfig.cmake.in
    ${CMAKE_BINARY_DIR}/vekConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vek)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/vekConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/vekConfig.cmake ${CMAKE_BINARY_DIR}/vekConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vek)

# The pkg-config file finds its prefix from where it lies, so that a moved install still works.
file(RELATIVE_PATH VEK_PC_TO_PREFIX /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
configure_file(${PROJECT_SOURCE_DIR}/cmake/vek.pc.in ${CMAKE_BINARY_DIR}/vek.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/vek.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Manual pages of the tools and the documentation.
file(GLOB vek_man_pages ${PROJECT_SOURCE_DIR}/docs/man/*.1)
install(FILES ${vek_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
file(GLOB vek_docs ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${vek_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package (cpack -G DEB): everything above in /usr. The library in /usr/lib makes
# CPack's maintainer scripts run ldconfig; dpkg-shlibdeps finds the packages it needs.
set(CPACK_PACKAGE_NAME vek)
set(CPACK_PACKAGE_VENDOR vek)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "display kernel of the vek user-interface toolkit, with its tools")
set(CPACK_PACKAGE_DESCRIPTION "The kernel file libvek.so.3 that vek applications load, its C header, pkg-config and CMake files, the video drivers and data files, the screen, bitmap and palette tools and the screen viewer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "vek developers <vek@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
