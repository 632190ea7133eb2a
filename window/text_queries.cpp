// SPDX-License-Identifier: MIT
#include "window/text_queries.h"

#include <utility>

namespace quanvel::window {
namespace {

// Qt's name for the caret's offset in a text query.
constexpr int caretQuery = -2;

}  // namespace

QString LineTextQueries::textBeforeOffset(int offset, QAccessible::TextBoundaryType kind,
                                          int* startOffset, int* endOffset) const {
    return item(offset, kind, ItemPlace::before, startOffset, endOffset);
}

QString LineTextQueries::textAtOffset(int offset, QAccessible::TextBoundaryType kind,
                                      int* startOffset, int* endOffset) const {
    return item(offset, kind, ItemPlace::at, startOffset, endOffset);
}

QString LineTextQueries::textAfterOffset(int offset, QAccessible::TextBoundaryType kind,
                                         int* startOffset, int* endOffset) const {
    return item(offset, kind, ItemPlace::after, startOffset, endOffset);
}

QString LineTextQueries::attributes(int offset, int* startOffset, int* endOffset) const {
    const TextItem run = attributeRun(queriedText(), offset);
    *startOffset = run.start;
    *endOffset = run.end;
    return {};
}

TextItem LineTextQueries::item(int offset, QAccessible::TextBoundaryType kind,
                               ItemPlace place) const {
    return textItem(queriedText(), offset == caretQuery ? caretOffset() : offset, kind, place);
}

QString LineTextQueries::item(int offset, QAccessible::TextBoundaryType kind, ItemPlace place,
                              int* startOffset, int* endOffset) const {
    TextItem found = item(offset, kind, place);
    *startOffset = found.start;
    *endOffset = found.end;
    return std::move(found.text);
}

}  // namespace quanvel::window
