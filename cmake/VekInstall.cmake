# Install: the kernel file, its header, pkg-config and CMake package files. Drivers, data files and
# tools install themselves from their folders into VEK_DATA_INSTALL_DIR and the binary folder.
include(CMakePackageConfigHelpers)

install(TARGETS vek EXPORT vekTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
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
