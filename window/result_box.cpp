// SPDX-License-Identifier: MIT
#include "window/result_box.h"

#include <QAccessibleWidget>
#include <QLatin1String>
#include <QRect>

#include "window/text_queries.h"

namespace quanvel::window {
namespace {

// Read-only text: the box's text can be read in whole or in part, and
// nothing can be selected, typed or moved.
class ResultBoxAccessible final : public QAccessibleWidget, public LineTextQueries {
public:
    explicit ResultBoxAccessible(ResultBox* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = false;
        state.readOnly = true;
        state.focusable = false;
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? box().text() : QAccessibleWidget::text(kind);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(int startOffset, int endOffset) const override {
        return box().text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(box().text().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    QRect characterRect(int /*offset*/) const override { return {}; }
    int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}

private:
    QString queriedText() const override { return box().text(); }
    // The result box keeps its caret at 0.
    int caretOffset() const override { return 0; }

    const ResultBox& box() const { return static_cast<const ResultBox&>(*widget()); }
};

}  // namespace

ResultBox::ResultBox(QWidget* parent) : QLineEdit(parent) {
    setEnabled(false);
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
}

QAccessibleInterface* accessibleResultBox(const QString& className, QObject* object) {
    if (className == QLatin1String(ResultBox::staticMetaObject.className())) {
        return new ResultBoxAccessible(static_cast<ResultBox*>(object));
    }
    return nullptr;
}

}  // namespace quanvel::window
