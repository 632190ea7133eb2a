// SPDX-License-Identifier: MIT
#include "window/text_items.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <optional>
#include <vector>

namespace quanvel::window {
namespace {

std::optional<QTextBoundaryFinder::BoundaryType> finderType(QAccessible::TextBoundaryType kind) {
    switch (kind) {
        case QAccessible::CharBoundary:
            return QTextBoundaryFinder::Grapheme;
        case QAccessible::WordBoundary:
            return QTextBoundaryFinder::Word;
        case QAccessible::SentenceBoundary:
            return QTextBoundaryFinder::Sentence;
        case QAccessible::ParagraphBoundary:
        case QAccessible::LineBoundary:
        case QAccessible::NoBoundary:
            break;
    }
    return std::nullopt;
}

// The offsets where the items of that kind meet, from 0 to the length of the
// text: every grapheme boundary for characters; for words and sentences the
// starts and ends of items, as Qt's own text interfaces take them, so that
// the gap between two words is an item of its own. A single line is one item.
std::vector<int> itemEdges(const QString& text, QAccessible::TextBoundaryType kind) {
    const auto length = static_cast<int>(text.size());
    std::vector<int> edges{0};
    if (const auto type = finderType(kind)) {
        QTextBoundaryFinder finder(*type, text);
        const bool everyBoundary = *type == QTextBoundaryFinder::Grapheme;
        for (qsizetype next = finder.toNextBoundary(); next > 0 && next < length;
             next = finder.toNextBoundary()) {
            const auto reasons = finder.boundaryReasons();
            if (everyBoundary ||
                (reasons & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem))) {
                edges.push_back(static_cast<int>(next));
            }
        }
    }
    if (length > 0) {
        edges.push_back(length);
    }
    return edges;
}

}  // namespace

TextItem textItem(const QString& text, int offset, QAccessible::TextBoundaryType kind,
                  ItemPlace place) {
    const auto length = static_cast<int>(text.size());
    if (offset == -1) {
        offset = length;
    }
    if (offset < 0 || offset > length) {
        return {};
    }
    if (kind == QAccessible::NoBoundary) {
        // The whole text is the only item; nothing comes before or after it.
        return place == ItemPlace::at && length > 0 ? TextItem{text, 0, length} : TextItem{};
    }
    const std::vector<int> edges = itemEdges(text, kind);
    const auto itemCount = static_cast<int>(edges.size()) - 1;
    // The item that holds the offset. At the end of the text, past the last
    // character, there is no character; every other kind of item there is
    // the last one.
    int index = static_cast<int>(std::ranges::upper_bound(edges, offset) - edges.begin()) - 1;
    if (offset == length) {
        index = kind == QAccessible::CharBoundary ? itemCount : itemCount - 1;
    }
    switch (place) {
        case ItemPlace::before:
            --index;
            break;
        case ItemPlace::at:
            break;
        case ItemPlace::after:
            ++index;
            break;
    }
    if (index < 0 || index >= itemCount) {
        return {};
    }
    const int start = edges[static_cast<std::size_t>(index)];
    const int end = edges[static_cast<std::size_t>(index) + 1];
    return {text.mid(start, end - start), start, end};
}

TextItem attributeRun(const QString& text, int offset) {
    const int length = static_cast<int>(text.size());
    if (offset < 0 || offset > length) {
        return {};
    }
    return {QString(), 0, length};
}

}  // namespace quanvel::window
