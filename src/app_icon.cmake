# The application icon as PNG files in the icon theme's sizes, rendered from its SVG by tools/icon_renderer.
# They are installed into the hicolor theme and embedded as ":/appicon/<size>.png" for the window icon, so
# start-up loads a ready picture instead of rendering the SVG.
set(BRAINVALE_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(BRAINVALE_ICON_SIZES ${BRAINVALE_ICON_SIZES} PARENT_SCOPE) # the install tests check every size
set(brainvale_icon_svg ${CMAKE_CURRENT_SOURCE_DIR}/ui/icons/brainvale.svg)
set(brainvale_icon_root ${CMAKE_CURRENT_BINARY_DIR}/icons/hicolor)
set(brainvale_icon_pngs "")
foreach(size IN LISTS BRAINVALE_ICON_SIZES)
    set(png ${brainvale_icon_root}/${size}x${size}/apps/${BRAINVALE_APP_ID}.png)
    list(APPEND brainvale_icon_pngs ${png})
    set_source_files_properties(${png} PROPERTIES GENERATED TRUE QT_RESOURCE_ALIAS appicon/${size}.png)
endforeach()

add_custom_command(
    OUTPUT ${brainvale_icon_pngs}
    COMMAND icon_renderer ${brainvale_icon_svg} ${brainvale_icon_root}/%1x%1/apps/${BRAINVALE_APP_ID}.png
            ${BRAINVALE_ICON_SIZES}
    DEPENDS icon_renderer ${brainvale_icon_svg}
    COMMENT "Rendering the application icon in the icon theme's sizes"
    VERBATIM)

qt_add_resources(brainvale_ui brainvale_app_icon PREFIX "/" FILES ${brainvale_icon_pngs})

# Windows' icon of the program, its installer and its shortcuts: the same pictures in one .ico, the 256 one
# stored as PNG, as Windows reads it.
if(WIN32)
    find_program(ICOTOOL_EXECUTABLE icotool REQUIRED) # icoutils
    set(brainvale_ico_parts "")
    foreach(size 16 24 32 48 64 128)
        list(APPEND brainvale_ico_parts ${brainvale_icon_root}/${size}x${size}/apps/${BRAINVALE_APP_ID}.png)
    endforeach()
    add_custom_command(
        OUTPUT ${BRAINVALE_ICON_FILE}
        COMMAND ${ICOTOOL_EXECUTABLE} --create --output=${BRAINVALE_ICON_FILE} ${brainvale_ico_parts}
                --raw=${brainvale_icon_root}/256x256/apps/${BRAINVALE_APP_ID}.png
        DEPENDS ${brainvale_icon_pngs}
        COMMENT "Making the Windows icon from the application icon"
        VERBATIM)
    add_custom_target(brainvale_windows_icon DEPENDS ${BRAINVALE_ICON_FILE})
endif()
