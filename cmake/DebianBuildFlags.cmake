# The package build compiles and links with Debian's flags, as dpkg-buildflags gives them (hardening:
# -fstack-protector-strong, -D_FORTIFY_SOURCE=2, -Wl,-z,relro,-z,now; -g -O2; and the file-prefix map that keeps
# the build folder out of the binaries). DEB_BUILD_MAINT_OPTIONS and DEB_CXXFLAGS_APPEND and the like change them
# as for any Debian package. They replace the build type's optimisation flags; NDEBUG stays.
# Without DEB_BUILD_MAINT_OPTIONS the whole hardening set is taken, bindnow (-z now) included.
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
    set(debian_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
else()
    set(debian_options "hardening=+all")
endif()
foreach(flag CPPFLAGS CXXFLAGS LDFLAGS)
    # The file-prefix map names the folder it is run in: the source folder, so every path in the build is
    # relative to it.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${debian_options}
            ${DPKG_BUILDFLAGS} --get ${flag}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE debian_${flag} OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set(CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS} ${debian_CPPFLAGS} ${debian_CXXFLAGS}")
foreach(config RELEASE RELWITHDEBINFO MINSIZEREL)
    set(CMAKE_CXX_FLAGS_${config} "-DNDEBUG")
endforeach()
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS "${CMAKE_${kind}_LINKER_FLAGS} ${debian_LDFLAGS}")
endforeach()
message(STATUS "Debian build flags: ${debian_CPPFLAGS} ${debian_CXXFLAGS} | ${debian_LDFLAGS}")
