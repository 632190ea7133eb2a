// SPDX-License-Identifier: MIT
#include "window/message_box.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QString>

#include "window/application_identity.h"
#include "window/button_keys.h"
#include "window/device_pixels.h"
#include "window/normal_window_state.h"

namespace quanvel::window {
namespace {

// Lays the prompt out as a box without an icon should: from the layout's own
// left margin, on one line. Both changes are to Qt's laid-out box, so they are
// made once, before the box is shown, and hold because the box keeps its icon,
// its texts and its buttons from then on.
void fitPromptToText(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* prompt = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (grid == nullptr || prompt == nullptr) {
        return;  // laid out otherwise; Qt's layout is left as it is
    }
    // Workaround: QMessageBox (Qt 6.4, 6.8) keeps a 15 px icon column without an icon.
    for (int index = 0; index < grid->count(); ++index) {
        if (QSpacerItem* indent = grid->itemAt(index)->spacerItem()) {
            grid->removeItem(indent);
            delete indent;
            break;
        }
    }
    grid->removeWidget(prompt);
    grid->addWidget(prompt, 0, 0, 1, grid->columnCount());
    // Workaround: QMessageBox (Qt 6.4, 6.8) wraps at half the screen's width.
    prompt->setMinimumWidth(prompt->sizeHint().width());
}

// Keeps the prompt out of the focus, so that screen readers read it as the
// box's text. Workaround: QMessageBox (Qt 6.4 to 6.11) lets the mouse select
// the prompt, QLabel then takes the focus on a click, and Qt reports the label
// as focusable; Orca 51 reads no focusable label as an alert's text, so a
// blind user heard the caption alone. The mouse still selects the text, and
// the keyboard never reached the prompt. Can go when Qt reports a label that
// only the mouse selects as not focusable.
void keepPromptUnfocused(QMessageBox& box) {
    if (auto* prompt = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        prompt->setFocusPolicy(Qt::NoFocus);
    }
}

// Qt's box, at a size of whole device pixels at its scale (device_pixels.h).
// QMessageBox fixes its own size when it is shown, when its layout asks and
// when its font or style changes; the box grows from there each time.
class PromptBox final : public QMessageBox {
public:
    PromptBox(const QString& title, const QString& prompt, QWidget* parent)
        : QMessageBox(QMessageBox::NoIcon, title, prompt, QMessageBox::Ok, parent) {
        keepPromptUnfocused(*this);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        fixedSize.fix(*this, size());
    }

    void changeEvent(QEvent* event) override {
        QMessageBox::changeEvent(event);
        // A new style may let the mouse select the prompt otherwise, and
        // QLabel sets its focus again with that.
        if (event->type() == QEvent::StyleChange) {
            keepPromptUnfocused(*this);
        }
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            fixedSize.fix(*this, size());
        }
    }

    bool event(QEvent* event) override {
        fixedSize.follow(*this, *event);
        const bool handled = QMessageBox::event(event);
        // QMessageBox fixes its size again when its layout asks.
        if (event->type() == QEvent::LayoutRequest) {
            fixedSize.fix(*this, size());
        }
        return handled;
    }

private:
    WholeFixedSize fixedSize;
};

}  // namespace

void showMessage(QWidget* parent, const QString& prompt) {
    PromptBox box(QString::fromUtf8(applicationTitle), prompt, parent);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // Workaround: Plasma's platform theme (plasma-integration 6.7, Qt 6.11)
    // offers a message-dialog helper that shows a QMessageBox of its own,
    // built from the texts alone: it keeps Qt's icon column (the prompt 32 px
    // in), and ~QDialog called the helper after it was gone when the window's
    // close behind the box ended the loop (SIGSEGV). Qt's box, as laid out
    // here, is kept everywhere. Can go when the helper survives that close
    // and its box can be laid out by the program.
    box.setOption(QMessageBox::Option::DontUseNativeDialog);
#endif
    box.setTextFormat(Qt::PlainText);
    QAbstractButton* accept = box.button(QMessageBox::Ok);
    accept->setText(QStringLiteral("Aceptar"));
    // Some styles put a stock icon on dialog buttons; the box shows none.
    accept->setIcon(QIcon());
    ignoreAltSpace(*accept);
    fitPromptToText(box);
    // While the box is up no window of the program takes input, so no second
    // command can start under the first one.
    box.setWindowModality(Qt::ApplicationModal);
    // The box has a fixed size, like the window.
    NormalWindowState normalState;
    box.installEventFilter(&normalState);
    box.exec();
}

}  // namespace quanvel::window
