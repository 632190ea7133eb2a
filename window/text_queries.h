// SPDX-License-Identifier: MIT
// The part of a box's accessible text interface that reads items by offset:
// the character, word, sentence or line before, at or after an offset, and
// the attribute run around it, all by the rule in text_items.h. Qt's own
// answers hang on the word at the end of the text and give empty attribute
// runs, from which Orca rebuilds a line without its last character.
//
// A box's interface derives from it in place of QAccessibleTextInterface and
// says which text the items come from and where its caret is; the rest of the
// interface (the text itself, the caret, the selection, the geometry) stays
// the box's own.
#pragma once

#include <QAccessible>
#include <QString>

#include "window/text_items.h"

namespace quanvel::window {

class LineTextQueries : public QAccessibleTextInterface {
public:
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType kind, int* startOffset,
                             int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType kind, int* startOffset,
                         int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType kind, int* startOffset,
                            int* endOffset) const override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

protected:
    // The text the items are taken from, as the box shows it.
    [[nodiscard]] virtual QString queriedText() const = 0;
    // The caret's offset, which Qt asks for as offset -2.
    [[nodiscard]] virtual int caretOffset() const = 0;

    [[nodiscard]] TextItem item(int offset, QAccessible::TextBoundaryType kind,
                                ItemPlace place) const;

private:
    QString item(int offset, QAccessible::TextBoundaryType kind, ItemPlace place, int* startOffset,
                 int* endOffset) const;
};

}  // namespace quanvel::window
