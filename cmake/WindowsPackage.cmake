# The Windows packages of the game: `cpack -G ZIP` makes a portable folder that runs where it is
# unpacked, `cpack -G NSIS` an installer with a Start-menu entry and an uninstaller. Both hold the
# same files: the program, the DLLs it imports, the Qt platform plugin, the game's licence and the
# third-party notices. SQLite and QCoro are linked in statically. Included for Windows builds only.

install(TARGETS brainvale RUNTIME DESTINATION . COMPONENT game)
# Qt finds its plugins in folders beside the program. The game draws its icons with QSvgRenderer
# and sets the Fusion style, so it needs neither image-format nor style plugins.
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms COMPONENT game)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsNotices.cmake)
install(FILES ${brainvale_notices_dir}/LICENSE.txt ${brainvale_notices_dir}/THIRD-PARTY-NOTICES.txt
    DESTINATION . COMPONENT game)

# The DLLs come from the import tables of the program and the plugin (objdump -p), followed down
# to the system's own DLLs, which are not shipped: whatever is not found in Qt's or the cross
# compiler's folders is Windows'.
get_target_property(_brainvale_qt_core_location Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(_brainvale_qt_bin "${_brainvale_qt_core_location}" DIRECTORY)
set(_brainvale_dll_dirs "${_brainvale_qt_bin}")
file(GLOB _brainvale_gcc_dirs LIST_DIRECTORIES true /usr/lib/gcc/x86_64-w64-mingw32/*-posix)
list(APPEND _brainvale_dll_dirs ${_brainvale_gcc_dirs} /usr/x86_64-w64-mingw32/lib)

install(CODE "
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND \"${CMAKE_OBJDUMP}\")
    # CMake looks for the imported names in lower case (Windows ignores case), and Qt's DLLs are
    # Qt6Core.dll and so on: on this file system they are found through lower-case links.
    set(_links \"${CMAKE_CURRENT_BINARY_DIR}/dll-names\")
    file(REMOVE_RECURSE \"\${_links}\")
    file(MAKE_DIRECTORY \"\${_links}\")
    foreach(_dir IN ITEMS ${_brainvale_dll_dirs})
        file(GLOB _found \"\${_dir}/*.dll\")
        foreach(_dll IN LISTS _found)
            get_filename_component(_name \"\${_dll}\" NAME)
            string(TOLOWER \"\${_name}\" _lower)
            if(NOT EXISTS \"\${_links}/\${_lower}\")
                file(CREATE_LINK \"\${_dll}\" \"\${_links}/\${_lower}\" SYMBOLIC)
            endif()
        endforeach()
    endforeach()
    file(GET_RUNTIME_DEPENDENCIES
        EXECUTABLES \"$<TARGET_FILE:brainvale>\"
        MODULES \"$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>\"
        DIRECTORIES \"\${_links}\"
        RESOLVED_DEPENDENCIES_VAR _linked
        UNRESOLVED_DEPENDENCIES_VAR _system_dlls)
    set(_dlls)
    foreach(_link IN LISTS _linked)
        file(REAL_PATH \"\${_link}\" _dll)
        list(APPEND _dlls \"\${_dll}\")
    endforeach()
    list(SORT _dlls)
    message(STATUS \"DLLs shipped: \${_dlls}\")
    message(STATUS \"DLLs of Windows (not shipped): \${_system_dlls}\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}\" TYPE SHARED_LIBRARY FILES \${_dlls})
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(_dll IN LISTS _dlls)
            get_filename_component(_name \"\${_dll}\" NAME)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${CMAKE_INSTALL_PREFIX}/\${_name}\"
                            COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
                                \"\${CMAKE_INSTALL_PREFIX}/platforms/$<TARGET_FILE_NAME:Qt6::QWindowsIntegrationPlugin>\"
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
" COMPONENT game)

set(CPACK_PACKAGE_NAME "${BRAINVALE_PRODUCT_NAME}")
set(CPACK_PACKAGE_VENDOR "${BRAINVALE_COMPANY_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${BRAINVALE_PRODUCT_NAME}, an offline quiz game")
set(CPACK_PACKAGE_FILE_NAME "${BRAINVALE_PRODUCT_NAME}-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${BRAINVALE_PRODUCT_NAME}")
set(CPACK_PACKAGE_EXECUTABLES brainvale "${BRAINVALE_PRODUCT_NAME}")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP NSIS)

set(CPACK_NSIS_PACKAGE_NAME "${BRAINVALE_PRODUCT_NAME}")
# A 64-bit installer for a 64-bit game: it runs where the game runs (a 32-bit one would need WoW64) and
# writes the uninstall entry in the 64-bit registry. The installer has a version resource of its own, so that
# Windows names its product, publisher and version; its values are quoted with NSIS's backticks, as a double
# quote would not survive the trip through CPackConfig.cmake. The files keep no time of the build, so that two
# builds of one commit make the same installer.
set(CPACK_NSIS_DEFINES "Target amd64-unicode
SetDateSave off
VIProductVersion ${PROJECT_VERSION}.0
VIFileVersion ${PROJECT_VERSION}.0
VIAddVersionKey /LANG=1033 ProductName `${BRAINVALE_PRODUCT_NAME}`
VIAddVersionKey /LANG=1033 CompanyName `${BRAINVALE_COMPANY_NAME}`
VIAddVersionKey /LANG=1033 FileDescription `${BRAINVALE_PRODUCT_NAME} ${PROJECT_VERSION} installer`
VIAddVersionKey /LANG=1033 FileVersion ${PROJECT_VERSION}
VIAddVersionKey /LANG=1033 ProductVersion ${PROJECT_VERSION}
VIAddVersionKey /LANG=1033 LegalCopyright `Copyright ${brainvale_year} ${BRAINVALE_STUDIO_NAME}`")
# The licence page shows the game's licence, not CPack's placeholder.
set(CPACK_RESOURCE_FILE_LICENSE ${brainvale_notices_dir}/LICENSE.txt)
set(CPACK_NSIS_DISPLAY_NAME "${BRAINVALE_PRODUCT_NAME}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON "${BRAINVALE_ICON_FILE}")
set(CPACK_NSIS_MUI_UNIICON "${BRAINVALE_ICON_FILE}")
set(CPACK_NSIS_INSTALLED_ICON_NAME brainvale.exe)
# The program is at the top of the installed folder, not in bin/: the Start-menu entry and the
# finish page's "run" start it there.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN brainvale.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The uninstaller removes the installed files only: the player's questions, progress and
# preferences in %APPDATA% stay.
set(CPACK_NSIS_MODIFY_PATH OFF)
if(BRAINVALE_CONTACT_EMAIL)
    set(CPACK_NSIS_CONTACT "${BRAINVALE_CONTACT_EMAIL}")
endif()

include(CPack)
