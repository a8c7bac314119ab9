# What `cmake --install` puts under the prefix for hosts: the library, its public
# headers under include/kestrune/, the CMake package (find_package(kestrune) gives
# kestrune::kestrune) and kestrune.pc. The music font is installed by MusicFont.cmake.
include(CMakePackageConfigHelpers)

set(_kestrune_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/kestrune)

install(TARGETS kestrune EXPORT kestrune-targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
set_target_properties(kestrune PROPERTIES EXPORT_NAME kestrune)

# The public headers (KESTRUNE_PUBLIC_HEADERS, listed in src/CMakeLists.txt) under
# include/kestrune/, in their folders: a host includes <kestrune/kestrune.h>, and the
# headers reach each other by paths relative to themselves.
foreach(header IN LISTS KESTRUNE_PUBLIC_HEADERS)
  cmake_path(GET header PARENT_PATH folder)
  install(FILES ${PROJECT_SOURCE_DIR}/src/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kestrune/${folder})
endforeach()

install(EXPORT kestrune-targets NAMESPACE kestrune:: DESTINATION ${_kestrune_cmake_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/kestrune-config.cmake.in
  ${PROJECT_BINARY_DIR}/kestrune-config.cmake INSTALL_DESTINATION ${_kestrune_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kestrune-config-version.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kestrune-config.cmake ${PROJECT_BINARY_DIR}/kestrune-config-version.cmake
        DESTINATION ${_kestrune_cmake_dir})

# The .pc names its prefix relative to its own folder, so that an install moved with
# --prefix or DESTDIR still points at itself.
file(RELATIVE_PATH _kestrune_pc_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" _kestrune_pc_to_prefix "${_kestrune_pc_to_prefix}")
file(RELATIVE_PATH _kestrune_pc_libdir ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH _kestrune_pc_includedir ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/kestrune.pc.in ${PROJECT_BINARY_DIR}/kestrune.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kestrune.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
