#pragma once

#include <optional>
#include <string_view>

namespace play {

// The full case folding of a code point that folds into more than one ("ß" into "ss", "İ" into "i" and a
// combining dot above), or no value where Qt's own one-to-one folding is the whole of it.
std::optional<std::u32string_view> fullCaseFolding(char32_t c);

} // namespace play
