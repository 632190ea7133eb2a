// SPDX-License-Identifier: MIT
#include "window/adder_window.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <limits>
#include <string_view>

#include "number/operand_sum.h"
#include "window/click_binding.h"
#include "window/control_table.h"
#include "window/font_faces.h"
#include "window/message_box.h"
#include "window/normal_window_state.h"
#include "window/operand_box.h"
#include "window/program_icon.h"
#include "window/result_announcement.h"
#include "window/result_box.h"
#include "window/text_box_keys.h"

namespace quanvel::window {
namespace {

using number::SumFailure;

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A control's place at the text scale: its edges rounded, so that controls
// that meet in twips meet in pixels too.
QRect toPixels(const TwipRect& twips, double textScale) {
    return {QPoint(twipsToPixels(twips.left, textScale), twipsToPixels(twips.top, textScale)),
            QPoint(twipsToPixels(twips.left + twips.width, textScale) - 1,
                   twipsToPixels(twips.top + twips.height, textScale) - 1)};
}

QSize clientSize(double textScale) {
    return {twipsToPixels(clientWidthTwips, textScale),
            twipsToPixels(clientHeightTwips, textScale)};
}

// The face of the text boxes and labels: the family the window was designed
// with, or the face that stands in for it, whichever is installed, so that
// Qt never searches for a missing family (font_faces.h).
QFont largeFont(double textScale) {
    QFont font(largeFontRequest(), 12, QFont::Normal, false);
    font.setPointSizeF(12 * textScale);
    font.setStyleHint(QFont::SansSerif);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

// Either box kind: the class comes from the kind, the rest is common.
template <typename Box>
Box* createTextBox(QWidget& parent) {
    auto* box = new Box(&parent);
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

// The control that the table names, of the kind the table gives it. The
// table is fixed, so a missing one is a fault in the program, not in its use.
template <typename Control>
Control& namedControl(const QWidget& window, const char* name) {
    auto* control = window.findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr) {
        qFatal("the layout table has no control %s of the expected kind", name);
    }
    return *control;
}

// A view of a box's text in the form the number handling takes. QChar is one
// UTF-16 code unit, so the view covers the text without copying it; it lives
// as long as the QString it was made from.
std::u16string_view utf16View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.constData()),
            static_cast<std::size_t>(text.size())};
}

QString promptFor(SumFailure failure) {
    switch (failure) {
        case SumFailure::operand1NotNumeric:
            return QStringLiteral("El operando 1 no es numérico");
        case SumFailure::operand2NotNumeric:
            return QStringLiteral("El operando 2 no es numérico");
        case SumFailure::operand1Overflow:
            return QStringLiteral(
                "Desbordamiento: el operando 1 está fuera del intervalo de -32768 a 32767");
        case SumFailure::operand2Overflow:
            return QStringLiteral(
                "Desbordamiento: el operando 2 está fuera del intervalo de -32768 a 32767");
        case SumFailure::sumOverflow:
            return QStringLiteral(
                "Desbordamiento: la suma está fuera del intervalo de -32768 a 32767");
    }
    Q_UNREACHABLE();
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
    setObjectName(QStringLiteral("frmSuma"));
    setWindowTitle(QStringLiteral("Dovarin"));
    // Drawing the icon at every size and handing them all to the window
    // system is work that nothing needs before the window is on screen, so
    // it waits for the first turn of the event loop, just after the window
    // maps. That shortens the start-up by a few milliseconds.
    QTimer::singleShot(0, this, [this] { setWindowIcon(programIcon()); });
    installEventFilter(new NormalWindowState(this));

    const QFont large = largeFont(textScale);
    QWidget* previousFocusable = nullptr;
    for (const ControlRow& row : controlTable) {
        QWidget* control = createControl(row, large);
        if (control->focusPolicy() != Qt::NoFocus && control->isEnabled()) {
            if (previousFocusable != nullptr) {
                setTabOrder(previousFocusable, control);
            }
            previousFocusable = control;
        }
    }
    txtOp1 = &namedControl<QLineEdit>(*this, "txtOp1");
    txtOp2 = &namedControl<QLineEdit>(*this, "txtOp2");
    txtRes = &namedControl<QLineEdit>(*this, "txtRes");
    layOut();
    resultAnnouncement = new ResultAnnouncement(*this, txtRes->accessibleName());

    const auto reportFailure = [this] { emit commandFailed(); };
    bindClick(
        namedControl<QPushButton>(*this, "cmdSum"), [this] { sum(); }, reportFailure);
    bindClick(
        namedControl<QPushButton>(*this, "cmdBorrar"), [this] { clear(); }, reportFailure);
    bindClick(
        namedControl<QPushButton>(*this, "cmdSalir"), [this] { exit(); }, reportFailure);

    txtOp1->setFocus();
}

QWidget* AdderWindow::createControl(const ControlRow& row, const QFont& large) {
    QWidget* control = nullptr;
    switch (row.kind) {
        case ControlKind::operandBox: {
            auto* box = createTextBox<OperandBox>(*this);
            box->setText(fromUtf8(row.text));
            box->installEventFilter(textBoxKeys);
            control = box;
            break;
        }
        case ControlKind::resultBox: {
            auto* box = createTextBox<ResultBox>(*this);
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
    if (row.largeFont) {
        control->setFont(large);
    }
    if (!row.accessibleName.empty()) {
        control->setAccessibleName(fromUtf8(row.accessibleName));
    }
    return control;
}

void AdderWindow::setTextScale(double scale) {
    if (scale == textScale) {
        return;
    }
    textScale = scale;
    const QFont large = largeFont(textScale);
    for (const ControlRow& row : controlTable) {
        if (row.largeFont) {
            namedControl<QWidget>(*this, row.name.data()).setFont(large);
        }
    }
    layOut();
}

void AdderWindow::layOut() {
    const QPoint origin = contentsRect().topLeft();
    for (const ControlRow& row : controlTable) {
        namedControl<QWidget>(*this, row.name.data())
            .setGeometry(toPixels(row.bounds, textScale).translated(origin));
    }
    fixedSize.fix(*this, clientSize(textScale).grownBy(contentsMargins()));
}

bool AdderWindow::event(QEvent* event) {
    if (event->type() == QEvent::ContentsRectChange) {
        layOut();
    }
    fixedSize.follow(*this, *event);
    return QWidget::event(event);
}

// Shows either the sum of the two operands in txtRes or, in a message box,
// the first reason there is no sum. It never changes the operand boxes and
// never moves the focus.
void AdderWindow::sum() {
    const QString operand1 = txtOp1->text();
    const QString operand2 = txtOp2->text();
    const number::SumOutcome outcome =
        number::sumOfOperandTexts(utf16View(operand1), utf16View(operand2));
    if (const auto* sum = std::get_if<number::Integer>(&outcome)) {
        const QString sumText = QString::fromStdString(number::decimalText(*sum));
        txtRes->setText(sumText);
        resultAnnouncement->announce(sumText);
    } else {
        showMessage(this, promptFor(std::get<SumFailure>(outcome)));
    }
}

// Empties the three boxes and leaves the focus where it is, on "Borrar" after
// a click, so that a second Tab goes on to "Salir".
void AdderWindow::clear() {
    txtOp1->clear();
    txtOp2->clear();
    txtRes->clear();
}

// Ends the program at once with status 0: the event loop stops, no close
// event reaches the window and nothing is asked or saved.
void AdderWindow::exit() { QCoreApplication::exit(0); }

QAccessibleInterface* accessibleInterface(const QString& className, QObject* object) {
    // A plain top-level widget is a "client area" to Qt's accessibility
    // layer, which screen readers announce as a filler. The adder window is
    // the program's frame, and says so.
    if (className == QLatin1String(AdderWindow::staticMetaObject.className()) &&
        object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    if (QAccessibleInterface* operandBox = accessibleOperandBox(className, object)) {
        return operandBox;
    }
    return accessibleResultBox(className, object);
}

}  // namespace quanvel::window
