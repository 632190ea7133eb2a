// SPDX-License-Identifier: MIT
#include "window/operand_box.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QLatin1String>
#include <QRect>
#include <algorithm>

#include "window/text_queries.h"

namespace quanvel::window {
namespace {

// Editable text, read through QLineEdit's public API only.
class OperandBoxAccessible final : public QAccessibleWidget,
                                   public LineTextQueries,
                                   public QAccessibleEditableTextInterface {
public:
    explicit OperandBoxAccessible(OperandBox* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = box().isReadOnly();
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? shownText() : QAccessibleWidget::text(kind);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // The text.

    QString text(int startOffset, int endOffset) const override {
        if (startOffset > endOffset) {
            return {};
        }
        return shownText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(shownText().size()); }

    // The caret and the selection.

    int cursorPosition() const override { return box().cursorPosition(); }
    void setCursorPosition(int position) override { box().setCursorPosition(position); }

    int selectionCount() const override { return box().hasSelectedText() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        if (selectionIndex != 0 || !box().hasSelectedText()) {
            *startOffset = 0;
            *endOffset = 0;
            return;
        }
        *startOffset = box().selectionStart();
        *endOffset = box().selectionEnd();
    }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            box().deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            box().setSelection(startOffset, endOffset - startOffset);
        }
    }

    // Where the text is on screen.

    QRect characterRect(int offset) const override {
        const QString character = item(offset, QAccessible::CharBoundary, ItemPlace::at).text;
        if (character.isEmpty()) {
            return {};
        }
        // The caret's place is public; a character's is the caret's, moved by
        // the width of the text between the two.
        const QString shown = shownText();
        const QFontMetricsF metrics(box().font());
        const QRect caret = box().inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const qreal shift = metrics.horizontalAdvance(shown.left(offset)) -
                            metrics.horizontalAdvance(shown.left(box().cursorPosition()));
        const QRectF rect(caret.left() + shift, caret.top(), metrics.horizontalAdvance(character),
                          caret.height());
        return QRect(box().mapToGlobal(rect.topLeft().toPoint()), rect.size().toSize());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return box().cursorPositionAt(box().mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // The line edit scrolls to show its caret.
        box().setCursorPosition(endIndex);
        box().setCursorPosition(startIndex);
    }

    // Editing, as typing does it, so that Ctrl+Z undoes it.

    void deleteText(int startOffset, int endOffset) override {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        const int length = characterCount();
        const int start = std::clamp(startOffset, 0, length);
        const int end = std::clamp(endOffset, start, length);
        box().setSelection(start, end - start);
        box().insert(text);
    }

private:
    OperandBox& box() const { return static_cast<OperandBox&>(*widget()); }
    QString shownText() const { return box().displayText(); }

    QString queriedText() const override { return shownText(); }
    int caretOffset() const override { return cursorPosition(); }
};

}  // namespace

OperandBox::OperandBox(QWidget* parent) : QLineEdit(parent) {}

QAccessibleInterface* accessibleOperandBox(const QString& className, QObject* object) {
    if (className == QLatin1String(OperandBox::staticMetaObject.className())) {
        return new OperandBoxAccessible(static_cast<OperandBox*>(object));
    }
    return nullptr;
}

}  // namespace quanvel::window
