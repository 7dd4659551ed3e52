#pragma once

#include <QString>

// Text from the bank as a screen shows it. A label lays out all of its text on the UI thread, about a second
// for each megabyte, so no screen shows more than a generous first part of a question or an answer.
namespace shown_text {

// More than any screen shows at once, and little enough to lay out within a frame.
inline constexpr qsizetype longestShownText = 4000;

// The text itself when it is no longer than limit, else its first part (never half a character) and "…".
QString shortened(const QString &text, qsizetype limit = longestShownText);

} // namespace shown_text
