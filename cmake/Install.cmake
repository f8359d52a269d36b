# Installation layout and the Debian package.
#
# <prefix>/lib/stampwell/ is the program folder: the executables and every file the program looks
# for beside them. bin/ holds relative links into it; the program finds its folder through
# /proc/self/exe, which resolves the link, so starting it from bin/ still finds its files.

set(STAMPWELL_INSTALL_PROGRAM_DIR lib/stampwell)
set(STAMPWELL_INSTALL_BIN_DIR bin)

set(_stampwell_executables)
foreach(executable stampwell stampwell-cli stampwell-thumbnailer)
  if(TARGET ${executable})
    list(APPEND _stampwell_executables ${executable})
  endif()
endforeach()

if(_stampwell_executables)
  install(TARGETS ${_stampwell_executables} RUNTIME DESTINATION ${STAMPWELL_INSTALL_PROGRAM_DIR})

  # A relative link made in the build tree; install() copies links as links.
  set(_link_dir ${CMAKE_BINARY_DIR}/install-links)
  file(MAKE_DIRECTORY ${_link_dir})
  foreach(executable ${_stampwell_executables})
    file(CREATE_LINK ../${STAMPWELL_INSTALL_PROGRAM_DIR}/${executable} ${_link_dir}/${executable} SYMBOLIC)
    install(FILES ${_link_dir}/${executable} DESTINATION ${STAMPWELL_INSTALL_BIN_DIR})
  endforeach()
endif()

foreach(file ${STAMPWELL_POINTER_FILES})
  install(FILES ${STAMPWELL_DATA_DIR}/${file} DESTINATION ${STAMPWELL_INSTALL_PROGRAM_DIR})
endforeach()

# The samples and the sample watermark are written into the program folder by a build step.
install(DIRECTORY ${STAMPWELL_PROGRAM_DIR}/Samples ${STAMPWELL_PROGRAM_DIR}/Watermark
        DESTINATION ${STAMPWELL_INSTALL_PROGRAM_DIR} OPTIONAL)

install(FILES ${STAMPWELL_DATA_DIR}/${STAMPWELL_DESKTOP_ID}.desktop DESTINATION share/applications)
install(FILES ${STAMPWELL_DATA_DIR}/${STAMPWELL_DESKTOP_ID}.metainfo.xml DESTINATION share/metainfo)
# File managers find the thumbnailer here (as freedesktop.org's thumbnail standard has it) and run it by name.
install(FILES ${STAMPWELL_DATA_DIR}/stampwell.thumbnailer DESTINATION share/thumbnailers)
foreach(size ${STAMPWELL_ICON_SIZES})
  install(FILES ${STAMPWELL_DATA_DIR}/icons/stampwell-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME stampwell.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stampwell)
set(CPACK_PACKAGE_VENDOR Quorvane)
set(CPACK_PACKAGE_CONTACT "Stampwell <support@stampwell.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Stamps one watermark layer onto many PSD/PSB documents")
set(CPACK_PACKAGE_DESCRIPTION
    "Stampwell collects a list of layered documents (PSD and PSB) and stamps one watermark onto each\nof them as a new layer on top, at one of nine placements, saving every result into an output\nfolder. It carries its own image editor; stampwell-cli runs the same job without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://stampwell.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not found by the library scan: the window's layout is designed around Arial's metrics.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme")
include(CPack)
