# The seed question bank: built from its text source by tools/bank_builder and embedded in the data layer
# as the asset ":/assets/triviaqa3.db". The shipped bank is built with --strict: a warning stops the build.
#
# The bank's edition. Raise it by one with every change to assets/questions.tsv that players who already play
# should get: on its first start, a new build brings a working copy of an older edition up to this one (new
# questions added, changed texts taken over where the copy still holds what the game shipped, progress kept).
# The first edition, 2,100 questions, carried no number; 2 is the first that does. --shipped marks the bank as
# the game's own, which players' banks never are.
#
# Every released edition's source stays unchanged in assets/editions/edition-N.tsv: when you raise the number
# to N + 1, copy assets/questions.tsv as released in edition N there first. The builder refuses a shipped
# edition that lacks one of them, and an id an earlier edition gave up.
set(brainvale_bank_version 4)
set(brainvale_seed_source ${PROJECT_SOURCE_DIR}/assets/questions.tsv)
set(brainvale_seed_db ${CMAKE_CURRENT_BINARY_DIR}/seed/triviaqa3.db)
set(brainvale_earlier_editions)
set(brainvale_earlier_edition_options)
math(EXPR brainvale_last_earlier_edition "${brainvale_bank_version} - 1")
foreach(edition RANGE 1 ${brainvale_last_earlier_edition})
    set(file ${PROJECT_SOURCE_DIR}/assets/editions/edition-${edition}.tsv)
    list(APPEND brainvale_earlier_editions ${file})
    list(APPEND brainvale_earlier_edition_options --earlier-edition ${file})
endforeach()

add_custom_command(
    OUTPUT ${brainvale_seed_db}
    COMMAND bank_builder --strict --shipped --bank-version ${brainvale_bank_version} ${brainvale_earlier_edition_options}
        ${brainvale_seed_source} ${brainvale_seed_db}
    DEPENDS bank_builder ${brainvale_seed_source} ${brainvale_earlier_editions}
    COMMENT "Building the seed question bank from assets/questions.tsv"
    VERBATIM)

set_source_files_properties(${brainvale_seed_db} PROPERTIES GENERATED TRUE QT_RESOURCE_ALIAS assets/triviaqa3.db)
# For a static library, Qt links the resource's object file into every program that uses brainvale_data,
# so the asset is registered without a Q_INIT_RESOURCE call.
# Stored uncompressed, so that the first open of a run reads the seed's edition from its first bytes alone.
# The game knows the edition it ships without reading the seed: a working copy of that edition is opened as it
# stands, and the seed is read only for a copy that needs it.
target_compile_definitions(brainvale_data PRIVATE BRAINVALE_BANK_EDITION=${brainvale_bank_version})
qt_add_resources(brainvale_data brainvale_seed PREFIX "/" FILES ${brainvale_seed_db} OPTIONS -no-compress)
