# shellcheck shell=bash
# Sourced by the packaging commands. Each run takes its product data from its own command line: CMake keeps
# every -D setting in the build folder's cache for the runs after it, so a development package made after a
# release one would still carry the release's names. forget_product_data holds the -U settings that drop every
# product setting of cmake/ProductInfo.cmake before the run's own -D settings come.
forget_product_data=()
while IFS= read -r setting; do
    forget_product_data+=(-U "$setting")
done < <(sed -n -e 's/^set(\(BRAINVALE_[A-Z_]*\) .* CACHE .*/\1/p' -e 's/^option(\(BRAINVALE_[A-Z_]*\) .*/\1/p' \
    cmake/ProductInfo.cmake)
