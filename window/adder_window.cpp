#include "adder_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <limits>

#include "click_binding.h"
#include "control_table.h"
#include "program_icon.h"

namespace quanvel::window {
namespace {

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect toPixels(const TwipRect& twips) {
    return QRect(twipsToPixels(twips.left), twipsToPixels(twips.top), twipsToPixels(twips.width),
                 twipsToPixels(twips.height));
}

// The face of the text boxes and labels. "MS Sans Serif" is seldom installed
// on Linux; the substitution lets the platform's sans-serif face stand in
// while the font still asks for the family the window was designed with.
QFont largeFont() {
    const QString family = QStringLiteral("MS Sans Serif");
    QFont::insertSubstitution(family, QStringLiteral("Sans Serif"));
    QFont font(family, 12, QFont::Normal, false);
    font.setStyleHint(QFont::SansSerif);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

// A plain top-level widget is a "client area" to Qt's accessibility layer,
// which screen readers announce as a filler. The adder window is the
// program's frame, and says so.
QAccessibleInterface* accessibleFrame(const QString& className, QObject* object) {
    if (className == QLatin1String(AdderWindow::staticMetaObject.className()) &&
        object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    return nullptr;
}

QLineEdit* createTextBox(QWidget& parent) {
    auto* box = new QLineEdit(&parent);
    // A line edit stops at 32767 characters unless told otherwise; the boxes
    // set no limit, so whatever the user pastes is kept whole.
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

QLabel* createLabel(QWidget& parent) {
    auto* label = new QLabel(&parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* createButton(QWidget& parent) {
    auto* button = new QPushButton(&parent);
    // Outside a dialog, autoDefault only means that Enter presses the button
    // while it has the focus; no button becomes the window's default button,
    // so Enter in a text box still does nothing.
    button->setAutoDefault(true);
    button->setDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

}  // namespace

AdderWindow::AdderWindow(QWidget* parent) : QWidget(parent) {
    static const bool accessibleFrameInstalled = [] {
        QAccessible::installFactory(accessibleFrame);
        return true;
    }();
    static_cast<void>(accessibleFrameInstalled);
    setObjectName(QStringLiteral("frmSuma"));
    setWindowTitle(QStringLiteral("Dovarin"));
    // Drawing the icon at every size and handing them all to the window
    // system is work that nothing needs before the window is on screen, so
    // it waits for the first turn of the event loop, just after the window
    // maps. That shortens the start-up by a few milliseconds.
    QTimer::singleShot(0, this, [this] { setWindowIcon(programIcon()); });
    setFixedSize(twipsToPixels(clientWidthTwips), twipsToPixels(clientHeightTwips));

    QWidget* previousFocusable = nullptr;
    for (const ControlRow& row : controlTable) {
        QWidget* control = createControl(row);
        if (control->focusPolicy() != Qt::NoFocus && control->isEnabled()) {
            if (previousFocusable != nullptr) {
                setTabOrder(previousFocusable, control);
            }
            previousFocusable = control;
        }
        bindCommand(*control, row);
    }
    txtOp1 = findChild<QLineEdit*>(QStringLiteral("txtOp1"));
    txtOp2 = findChild<QLineEdit*>(QStringLiteral("txtOp2"));
    txtRes = findChild<QLineEdit*>(QStringLiteral("txtRes"));
    txtOp1->setFocus();
}

QWidget* AdderWindow::createControl(const ControlRow& row) {
    QWidget* control = nullptr;
    switch (row.kind) {
        case ControlKind::textBox: {
            QLineEdit* box = createTextBox(*this);
            box->setText(fromUtf8(row.text));
            control = box;
            break;
        }
        case ControlKind::label: {
            QLabel* label = createLabel(*this);
            label->setText(fromUtf8(row.text));
            control = label;
            break;
        }
        case ControlKind::button: {
            QPushButton* button = createButton(*this);
            button->setText(fromUtf8(row.text));
            control = button;
            break;
        }
    }
    control->setObjectName(fromUtf8(row.name));
    control->setGeometry(toPixels(row.bounds));
    control->setEnabled(row.enabled);
    if (row.largeFont) {
        control->setFont(largeFont());
    }
    if (!row.accessibleName.empty()) {
        control->setAccessibleName(fromUtf8(row.accessibleName));
    }
    return control;
}

void AdderWindow::bindCommand(QWidget& control, const ControlRow& row) {
    void (AdderWindow::*command)() = nullptr;
    switch (row.click) {
        case ClickCommand::none:
            return;
        case ClickCommand::sum:
            command = &AdderWindow::sumCommand;
            break;
        case ClickCommand::clear:
            command = &AdderWindow::clearCommand;
            break;
        case ClickCommand::exit:
            command = &AdderWindow::exitCommand;
            break;
    }
    bindClick(
        static_cast<QPushButton&>(control), [this, command] { (this->*command)(); },
        [this] { emit commandFailed(); });
}

}  // namespace quanvel::window
