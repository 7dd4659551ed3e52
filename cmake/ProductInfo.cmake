# Product data a publisher sets at configure time. The defaults are placeholders.
set(BRAINVALE_STUDIO_NAME "Example Studio" CACHE STRING "Studio name shown in the About dialog")
set(BRAINVALE_CONTACT_EMAIL "contact@example.com" CACHE STRING "Contact e-mail address shown in the About dialog")
set(BRAINVALE_DONATION_ADDRESS "BTC-ADDRESS-PLACEHOLDER" CACHE STRING "Donation (BTC) address shown in the About dialog")
set(BRAINVALE_COMPANY_NAME "Example Studio" CACHE STRING
    "Company name: names the application-support directory level above the product (may be empty)")
set(BRAINVALE_PRODUCT_NAME "Brainvale" CACHE STRING "Product name: names the application-support directory")
set(BRAINVALE_HOMEPAGE "https://example.com/brainvale" CACHE STRING
    "The game's web page: the package's Homepage, the metainfo's, and where its screenshots are published")
set(BRAINVALE_APP_ID "com.example.brainvale" CACHE STRING
    "Reverse-DNS application id: names the desktop entry, the metainfo, the icons and the window's class")
set(BRAINVALE_MAINTAINER "${BRAINVALE_STUDIO_NAME} <${BRAINVALE_CONTACT_EMAIL}>" CACHE STRING
    "Package maintainer, as \"Name <e-mail>\"")
set(BRAINVALE_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX licence expression of the game")
# The licence in words, for the Windows installer's licence page and LICENSE.txt: one paragraph, no line breaks.
if(BRAINVALE_LICENSE STREQUAL "LicenseRef-proprietary")
    set(brainvale_default_licence_words "${BRAINVALE_PRODUCT_NAME} is not free software: all rights in it are \
reserved by its copyright holder, ${BRAINVALE_STUDIO_NAME}.")
else()
    set(brainvale_default_licence_words "${BRAINVALE_PRODUCT_NAME} is licensed to you under the licence that the \
SPDX expression ${BRAINVALE_LICENSE} names.")
endif()
set(BRAINVALE_LICENSE_WORDS "${brainvale_default_licence_words}" CACHE STRING
    "The game's licence in words, one paragraph (Windows licence page)")
# The day the version in project(VERSION) was released: named in the metainfo, the manual pages and the
# package's changelog. Raise it with the version.
set(BRAINVALE_RELEASE_DATE "2026-12-16")
option(BRAINVALE_DEVELOPMENT_BUILD "A build for development: the product data may still be the placeholders" OFF)

# A release must not ship the placeholders above. An optimised build refuses to configure with them, and
# the package refuses to build with them (cmake/LinuxPackage.cmake), unless the build is for development.
set(brainvale_placeholders
    BRAINVALE_STUDIO_NAME "Example Studio"
    BRAINVALE_CONTACT_EMAIL "contact@example.com"
    BRAINVALE_DONATION_ADDRESS "BTC-ADDRESS-PLACEHOLDER"
    BRAINVALE_HOMEPAGE "https://example.com/brainvale")
set(BRAINVALE_PLACEHOLDERS_LEFT "")
while(brainvale_placeholders)
    list(POP_FRONT brainvale_placeholders variable placeholder)
    if("${${variable}}" STREQUAL "${placeholder}" OR "${${variable}}" STREQUAL "")
        list(APPEND BRAINVALE_PLACEHOLDERS_LEFT ${variable})
    endif()
endwhile()
if(BRAINVALE_APP_ID MATCHES "(^|\\.)example\\.")
    list(APPEND BRAINVALE_PLACEHOLDERS_LEFT BRAINVALE_APP_ID)
endif()
list(JOIN BRAINVALE_PLACEHOLDERS_LEFT ", " BRAINVALE_PLACEHOLDERS_LEFT)
set(BRAINVALE_PLACEHOLDER_MESSAGE "Product data still holds placeholders: ${BRAINVALE_PLACEHOLDERS_LEFT}. Set them \
for a release (-DBRAINVALE_STUDIO_NAME=... and so on), or say the build is for development with \
-DBRAINVALE_DEVELOPMENT_BUILD=ON.")
if(NOT BRAINVALE_DEVELOPMENT_BUILD AND BRAINVALE_PLACEHOLDERS_LEFT AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    message(FATAL_ERROR "${BRAINVALE_PLACEHOLDER_MESSAGE}")
endif()
if(NOT BRAINVALE_HOMEPAGE MATCHES "^https?://[^/ ]+(/[^ ]*)?$")
    message(FATAL_ERROR "BRAINVALE_HOMEPAGE \"${BRAINVALE_HOMEPAGE}\" is not a web address (like https://example.org/game)")
endif()
string(REGEX REPLACE "/$" "" BRAINVALE_HOMEPAGE_BASE "${BRAINVALE_HOMEPAGE}")
# The size of the screenshots the package build makes of the game (packaging/screenshots).
set(BRAINVALE_SCREENSHOT_WIDTH 1000)
set(BRAINVALE_SCREENSHOT_HEIGHT 700)
if(NOT BRAINVALE_APP_ID MATCHES "^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_-]*)+$")
    message(FATAL_ERROR "BRAINVALE_APP_ID \"${BRAINVALE_APP_ID}\" is not a reverse-DNS id (like org.example.Game)")
endif()

# The directory lookup cleans names up at run time; a shipped build must never need that,
# so a name the cleaning would change, or one Windows reserves, is refused here.
function(brainvale_check_directory_name what name allow_empty)
    if(name STREQUAL "")
        if(NOT allow_empty)
            message(FATAL_ERROR "${what} must not be empty")
        endif()
        return()
    endif()
    string(LENGTH "${name}" length)
    if(length GREATER 255)
        message(FATAL_ERROR "${what} \"${name}\" is longer than 255 characters")
    endif()
    string(ASCII 1 first_control)
    string(ASCII 31 last_control)
    if(name MATCHES "[<>:\"/\\|?*]" OR name MATCHES "[${first_control}-${last_control}]")
        message(FATAL_ERROR "${what} \"${name}\" holds a character not allowed in file names (< > : \" / \\ | ? * or a control character)")
    endif()
    if(name MATCHES "[ \t.]$")
        message(FATAL_ERROR "${what} \"${name}\" ends in white space or a dot")
    endif()
    string(REGEX REPLACE "\\..*$" "" stem "${name}")
    string(TOUPPER "${stem}" stem)
    string(STRIP "${stem}" stem)
    if(stem MATCHES "^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$")
        message(FATAL_ERROR "${what} \"${name}\" is a name Windows reserves")
    endif()
endfunction()

brainvale_check_directory_name("BRAINVALE_COMPANY_NAME" "${BRAINVALE_COMPANY_NAME}" TRUE)
brainvale_check_directory_name("BRAINVALE_PRODUCT_NAME" "${BRAINVALE_PRODUCT_NAME}" FALSE)

# The Windows version resource (names, version, icon, manifest) for a program, written to OUTPUT. The test of
# the data folder builds one with names of its own: set BRAINVALE_COMPANY_NAME and BRAINVALE_PRODUCT_NAME
# around the call.
# The icon is the application icon's SVG rendered in Windows' sizes during the build (src/app_icon.cmake).
set(BRAINVALE_ICON_FILE ${PROJECT_BINARY_DIR}/src/icons/brainvale.ico)
set(BRAINVALE_MANIFEST_FILE ${CMAKE_CURRENT_LIST_DIR}/brainvale.manifest)
function(brainvale_version_resource output)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${output} @ONLY)
    set_source_files_properties(${output} PROPERTIES OBJECT_DEPENDS ${BRAINVALE_ICON_FILE})
endfunction()
