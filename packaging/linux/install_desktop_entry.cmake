# Run by `cmake --install` (and cpack): installs the desktop entry for the prefix it installs into. Under /usr
# the menu finds the game through PATH; under any other prefix the entry names it by its full path.
set(entry "${brainvale_entry_template}")
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(program "${CMAKE_INSTALL_PREFIX}/${brainvale_games_dir}/brainvale")
    # The desktop entry's rules: a quoted argument escapes " ` $ and \ with a backslash and doubles %, and a
    # value doubles each backslash once more.
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" argument "${program}")
    string(REPLACE "%" "%%" argument "${argument}")
    string(REPLACE "\\" "\\\\" argument "${argument}")
    string(REPLACE "\\" "\\\\" path "${program}")
    file(READ "${entry}" text)
    string(REPLACE "\nExec=brainvale\n" "\nExec=\"${argument}\"\n" text "${text}")
    string(REPLACE "\nTryExec=brainvale\n" "\nTryExec=${path}\n" text "${text}")
    get_filename_component(name "${entry}" NAME)
    set(entry "${brainvale_entry_work}/${name}")
    file(WRITE "${entry}" "${text}")
endif()
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${brainvale_applications_dir}" TYPE FILE FILES "${entry}")
