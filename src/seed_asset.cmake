# The seed question bank: built from its text source by tools/bank_builder and embedded in the data layer
# as the asset ":/assets/triviaqa3.db". The shipped bank is built with --strict: a warning stops the build.
set(brainvale_seed_source ${PROJECT_SOURCE_DIR}/assets/questions.tsv)
set(brainvale_seed_db ${CMAKE_CURRENT_BINARY_DIR}/seed/triviaqa3.db)

add_custom_command(
    OUTPUT ${brainvale_seed_db}
    COMMAND bank_builder --strict ${brainvale_seed_source} ${brainvale_seed_db}
    DEPENDS bank_builder ${brainvale_seed_source}
    COMMENT "Building the seed question bank from assets/questions.tsv"
    VERBATIM)

set_source_files_properties(${brainvale_seed_db} PROPERTIES GENERATED TRUE QT_RESOURCE_ALIAS assets/triviaqa3.db)
# For a static library, Qt links the resource's object file into every program that uses brainvale_data,
# so the asset is registered without a Q_INIT_RESOURCE call.
qt_add_resources(brainvale_data brainvale_seed PREFIX "/" FILES ${brainvale_seed_db})
