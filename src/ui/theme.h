#pragma once

#include <QPalette>

// The game's two looks: Fusion everywhere, Fusion's own light palette, and a dark palette of ours.
// The operating system's light or dark setting is never followed.
namespace ui::theme {

QPalette lightPalette();
QPalette darkPalette();

// Sets the Fusion style (once) and the palette of the whole application; every widget follows at once.
void apply(bool dark);

} // namespace ui::theme
