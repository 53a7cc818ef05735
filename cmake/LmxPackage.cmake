# Install rules and the CMake package lmxexporter (cmake/lmxexporter-config.cmake.in), for an
# installed tree and for this build tree alike.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(LMX_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/lmxexporter)

install(TARGETS lmxexporter lmxdoc lmx_interface EXPORT lmxexporter-targets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The C ABI; the document library's interfaces (<lmx/...>) and its factory and reader (<lmxdoc/...>), under the
# folders they come from. Each compiles on its own against the package's targets
# (tests/package/consumer).
install(FILES host/native/lmxexporter.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES lmx/ILmxMgr.h lmx/ILmxUnknown.h lmx/LmxTypes.h lmx/TLmxObjectMgr.h lmx/TLmxComPtr.h
              lmx/ILmxExtStorage.h lmx/ILmxWriteStream.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lmx)
install(FILES lmxdoc/LmxDocumentReader.h lmxdoc/LmxDocument.h lmxdoc/LmxMgrFactory.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lmxdoc)

install(EXPORT lmxexporter-targets NAMESPACE lmx:: DESTINATION ${LMX_PACKAGE_DIR})
export(EXPORT lmxexporter-targets NAMESPACE lmx:: FILE ${PROJECT_BINARY_DIR}/lmxexporter-targets.cmake)

configure_package_config_file(cmake/lmxexporter-config.cmake.in
  ${PROJECT_BINARY_DIR}/lmxexporter-config.cmake
  INSTALL_DESTINATION ${LMX_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/lmxexporter-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/lmxexporter-config.cmake
              ${PROJECT_BINARY_DIR}/lmxexporter-config-version.cmake
        DESTINATION ${LMX_PACKAGE_DIR})
