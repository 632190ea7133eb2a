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
#include "normal_window_state.h"
#include "program_icon.h"
#include "result_box.h"
#include "text_box_keys.h"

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
// on Linux, so the font asks for it and Liberation Sans Narrow stands in where
// it is missing. Liberation Sans Narrow is the metric twin of Arial Narrow,
// from the family that Linux desktops already put in place of Microsoft's
// Arial, so it reads as the plain sans of the desktop programs this window
// is modelled on. Above all it is narrow enough: at 12 points the widest
// Integer, "-32768", takes 41 pixels of the 57-pixel box's 49 to 51 pixels of
// text area (the style decides), where DejaVu Sans takes 57 and even Liberation
// Sans takes 50. A wider face makes the box scroll to the end of its text and
// hide the minus sign of a negative number.
QFont largeFont() {
    const QString family = QStringLiteral("MS Sans Serif");
    QFont::insertSubstitution(family, QStringLiteral("Liberation Sans Narrow"));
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
    return accessibleResultBox(className, object);
}

QLineEdit* createTextBox(QWidget& parent, bool enabled) {
    // A disabled box is one that only the commands write.
    QLineEdit* box = enabled ? new QLineEdit(&parent) : new ResultBox(&parent);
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

AdderWindow::AdderWindow(QWidget* parent)
    : QWidget(parent,
              // Title, window menu, minimize and close: the window has a
              // fixed size, so it does not offer maximize.
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                  Qt::WindowCloseButtonHint),
      textBoxKeys(new TextBoxKeys(this)) {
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
    installEventFilter(new NormalWindowState(this));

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
            QLineEdit* box = createTextBox(*this, row.enabled);
            box->setText(fromUtf8(row.text));
            if (row.enabled) {
                box->installEventFilter(textBoxKeys);
            }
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
