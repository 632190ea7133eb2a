// SPDX-License-Identifier: MIT
// The items of a single line of text that a screen reader asks for by offset:
// the character, word, sentence or line at an offset, or the one before or
// after it, with where it starts and ends.
//
// Offsets count UTF-16 code units, as every other text query that Qt answers
// for a screen reader does (the caret, the selection, the character count),
// so a character outside the Basic Multilingual Plane takes two offsets and
// is always given whole. The text is one line: its line, and its paragraph,
// is the whole text wherever the offset is. At the end of the text there is
// no character, but the word, sentence and line there are the last ones, so
// a caret after the last digit still reads the whole number.
//
// It reads no widget and knows nothing of AT-SPI; the boxes' accessible
// interfaces hand it their text and caret.
#pragma once

#include <QAccessible>
#include <QString>

namespace quanvel::window {

enum class ItemPlace { before, at, after };

struct TextItem {
    QString text;
    // Where the item starts and ends; both -1 when there is no such item.
    int start = -1;
    int end = -1;

    friend bool operator==(const TextItem&, const TextItem&) = default;
};

// offset is an offset into text, or -1 for the end of the text; any other
// offset outside the text has no item.
[[nodiscard]] TextItem textItem(const QString& text, int offset, QAccessible::TextBoundaryType kind,
                                ItemPlace place);

// The run of text attributes around offset: a box has none of its own, so it
// is the whole text, or no run for an offset outside it. (Qt 6.4's line edit
// answers an empty run, from which Orca rebuilds a line without its last
// character.)
[[nodiscard]] TextItem attributeRun(const QString& text, int offset);

}  // namespace quanvel::window
