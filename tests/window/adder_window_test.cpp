// SPDX-License-Identifier: MIT
// The adder window driven as a user drives it: real key presses and mouse
// clicks on the real widgets, and real modal boxes answered by a watcher.

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "tests/window/adder_window_testing.h"
#include "tests/window/modal_box_watcher.h"
#include "window/adder_window.h"
#include "window/application_setup.h"

using quanvel::testing::control;
using quanvel::testing::ModalBoxWatcher;
using quanvel::testing::runEventLoopWith;
using quanvel::testing::SeenBox;
using quanvel::window::AdderWindow;

namespace {

// Gives the focused widget's object name, or "(none)" when nothing has the focus, so a failed
// comparison prints a readable name instead of dereferencing a null pointer.
QString focusedName() {
    const QWidget* focused = QApplication::focusWidget();
    return focused != nullptr ? focused->objectName() : QStringLiteral("(none)");
}

// Replaces a box's text the way a user does: click into it, select all, type.
void typeInto(QLineEdit* box, const QString& text) {
    // The click gives the box the focus, Ctrl+A selects whatever it already holds and Delete
    // removes it, so the sum later sees only the new text and not the old text joined to it.
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    // keyClicks takes Latin-1 only; other characters arrive as the text of a
    // key that the keyboard has no name for, as from an input method.
    for (const QChar character : text) {
        // Each QChar goes as its own press and release carrying that one character as its text; an
        // empty text, as in the "both empty" row, sends nothing and leaves the box cleared.
        const QString typed(character);
        QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, typed, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, typed, Qt::NoModifier);
    }
}

// Replaces a box's text with a paste from the clipboard, as a user does with
// Ctrl+A, Ctrl+V.
void pasteInto(QLineEdit* box, const QString& text) {
    // The clipboard is filled first because Ctrl+V inserts whatever it holds at the moment the key
    // is pressed.
    QApplication::clipboard()->setText(text);
    QTest::mouseClick(box, Qt::LeftButton);
    // Ctrl+A selects the box's old text so that the paste replaces it instead of inserting at the
    // cursor.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// How an operand reaches its box in the sum table: typed goes through typeInto, pasted through
// pasteInto.
enum class Arrival { typed, pasted };

}  // namespace

// Registers Arrival with Qt's meta-type system, which QTest::addColumn<Arrival> and QFETCH need in
// order to store it in a data row.
Q_DECLARE_METATYPE(Arrival)

class AdderWindowTest final : public QObject {
    Q_OBJECT

private:
    // Shows the window and waits until it has the keyboard.
    static void showActive(AdderWindow& window) {
        window.show();
        // Waits until the window is active, so that QApplication::focusWidget() is one of its
        // controls when a test sends keys to it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

private slots:
    // Runs once, before any test slot, so every window below is built in an application set up as
    // the program sets it up.
    void initTestCase() { quanvel::window::setUpApplication(); }

    void startsEmptyWithTheFocusInTheFirstOperand() {
        AdderWindow window;
        showActive(window);
        QCOMPARE(window.windowTitle(), QStringLiteral("Dovarin"));
        // The client size is fixed at 258 x 105, and equal minimum and maximum sizes mean the user
        // cannot resize it.
        QCOMPARE(window.size(), QSize(258, 105));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        // All three boxes, the result box included, start empty.
        for (const char* name : {"txtOp1", "txtOp2", "txtRes"}) {
            QVERIFY2(control<QLineEdit>(window, name)->text().isEmpty(), name);
        }
        QCOMPARE(focusedName(), QStringLiteral("txtOp1"));
        // Typing into whatever has the focus, not into txtOp1 directly, proves that the keyboard
        // really reaches the first operand.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        QCOMPARE(control<QLineEdit>(window, "txtOp1")->text(), QStringLiteral("12"));
    }

    // One row per control: its object name, the class it must inherit, its geometry in pixels
    // within the window, and its "text" property, which is empty for the three boxes.
    void controlsAreLaidOutAsTheTableSays_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("txtOp1") << "txtOp1" << "QLineEdit" << QRect(16, 16, 57, 30) << "";
        QTest::newRow("txtOp2") << "txtOp2" << "QLineEdit" << QRect(96, 16, 57, 30) << "";
        QTest::newRow("Label1") << "Label1" << "QLabel" << QRect(80, 24, 17, 25) << "+";
        QTest::newRow("Label2") << "Label2" << "QLabel" << QRect(160, 24, 17, 25) << "=";
        QTest::newRow("txtRes") << "txtRes" << "QLineEdit" << QRect(184, 16, 57, 30) << "";
        QTest::newRow("cmdSum") << "cmdSum" << "QPushButton" << QRect(16, 64, 65, 25) << "Sumar";
        QTest::newRow("cmdBorrar")
            << "cmdBorrar" << "QPushButton" << QRect(96, 64, 65, 25) << "Borrar";
        QTest::newRow("cmdSalir")
            << "cmdSalir" << "QPushButton" << QRect(176, 64, 65, 25) << "Salir";
        // clang-format on
    }

    void controlsAreLaidOutAsTheTableSays() {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        // The window is never shown here: what is compared is the geometry and the fonts it sets
        // while it is built.
        AdderWindow window;
        const auto* widget = window.findChild<QWidget*>(name);
        QVERIFY2(widget != nullptr, qPrintable(name));
        // inherits() also accepts subclasses; on failure the message gives the class the widget
        // actually has.
        QVERIFY2(widget->inherits(qPrintable(className)), widget->metaObject()->className());
        QCOMPARE(widget->geometry(), geometry);
        // QLineEdit, QLabel and QPushButton all have a "text" property, so one read covers every
        // row.
        QCOMPARE(widget->property("text").toString(), text);
        if (const auto* box = qobject_cast<const QLineEdit*>(widget)) {
            // Only the horizontal bits of the alignment are compared, so a vertical flag set
            // alongside does not change the outcome.
            QCOMPARE(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
            // The limit must sit at the int maximum so that a box keeps a text of any length
            // whole; the ten-million-character paste rows of the sum table rely on this.
            QVERIFY2(box->maxLength() >= std::numeric_limits<int>::max(), "a box limits its text");
        }
        if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
            QVERIFY2(!button->isDefault(), "no button is the default button");
            // Buttons keep the font the application gives QPushButton; every other control gets
            // the window's own face, checked in the branch below.
            QCOMPARE(button->font(), QApplication::font(button));
        } else {
            // It asks for the face it draws with, so Qt never searches for
            // a missing family: the window's own where installed, else its
            // stand-in.
            const QString family = widget->font().family();
            // QFontInfo reports the face actually used to draw; equal families mean the requested
            // family was found and not replaced by a fallback.
            QCOMPARE(QFontInfo(widget->font()).family(), family);
            QVERIFY2(family == QStringLiteral("MS Sans Serif") ||
                         family == QStringLiteral("Liberation Sans Narrow"),
                     qPrintable(family));
            QCOMPARE(widget->font().pointSize(), 12);
            QCOMPARE(widget->font().weight(), QFont::Normal);
            QVERIFY(!widget->font().italic());
        }
    }

    void screenReadersSeeAFrameAndNamedBoxes() {
        // Asked of the shown window, as a screen reader meets it: Qt 6.11
        // names a window that was never shown "".
        AdderWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Asking for the window itself gives the frame a screen reader meets first, whose role and
        // name must be those of a window.
        QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(&window);
        QVERIFY(frame != nullptr);
        QCOMPARE(frame->role(), QAccessible::Window);
        QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("Dovarin"));
        QCOMPARE(control<QLineEdit>(window, "txtOp1")->accessibleName(), "Operando 1");
        QCOMPARE(control<QLineEdit>(window, "txtOp2")->accessibleName(), "Operando 2");
        QCOMPARE(control<QLineEdit>(window, "txtRes")->accessibleName(), "Resultado");

        // The result box is what it looks like: read-only text that cannot
        // take the focus, greyed out, and still readable.
        control<QLineEdit>(window, "txtRes")->setText(QStringLiteral("-32768"));
        // Queried after the text is set, so the text interface below reads what the box holds.
        QAccessibleInterface* result =
            QAccessible::queryAccessibleInterface(control<QLineEdit>(window, "txtRes"));
        QVERIFY(result != nullptr);
        QCOMPARE(result->text(QAccessible::Name), QStringLiteral("Resultado"));
        const QAccessible::State state = result->state();
        // The four state flags are independent, so each is checked alone: not editable and not
        // focusable, yet read-only and disabled.
        QVERIFY2(!state.editable, "the result box is announced as editable");
        QVERIFY2(!state.focusable, "the result box is announced as focusable");
        QVERIFY(state.readOnly);
        QVERIFY(state.disabled);
        QAccessibleTextInterface* text = result->textInterface();
        QVERIFY(text != nullptr);
        // Reading from 0 to characterCount() gets the whole text, showing that a disabled box
        // still hands its content to a screen reader.
        QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("-32768"));
    }

    // Each row sends one key, with its modifiers and text, after "12" is already in txtOp1: Alt
    // combinations must add nothing, while AltGr characters and a plain digit are appended.
    void keysInAnOperandBox_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<QString>("boxText");  // after "12" and the key
        // AltGr reaches Qt as the group switch, not as Alt.
        QTest::newRow("Alt+S types nothing")
            << int(Qt::Key_S) << Qt::KeyboardModifiers(Qt::AltModifier) << "s"
            << "12";
        QTest::newRow("Alt+Shift+S types nothing")
            << int(Qt::Key_S) << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier) << "S"
            << "12";
        QTest::newRow("Alt+3 types nothing")
            << int(Qt::Key_3) << Qt::KeyboardModifiers(Qt::AltModifier) << "3"
            << "12";
        QTest::newRow("AltGr+2 types @")
            << int(Qt::Key_At) << Qt::KeyboardModifiers(Qt::GroupSwitchModifier) << "@"
            << "12@";
        QTest::newRow("AltGr+E types the euro sign")
            << int(Qt::Key_currency) << Qt::KeyboardModifiers(Qt::GroupSwitchModifier)
            << QStringLiteral("€") << QStringLiteral("12€");
        QTest::newRow("plain 3 still types")
            << int(Qt::Key_3) << Qt::KeyboardModifiers(Qt::NoModifier) << "3"
            << "123";
    }

    void keysInAnOperandBox() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, keyText);
        QFETCH(QString, boxText);
        AdderWindow window;
        showActive(window);
        auto* txtOp1 = control<QLineEdit>(window, "txtOp1");
        QTest::keyClicks(txtOp1, QStringLiteral("12"));
        // sendKeyEvent passes keyText exactly as given, so the row's text and modifiers reach the
        // box together as a keyboard sends them; keyClick would make up its own text from the key
        // code.
        QTest::sendKeyEvent(QTest::Press, txtOp1, Qt::Key(key), keyText, modifiers);
        QTest::sendKeyEvent(QTest::Release, txtOp1, Qt::Key(key), keyText, modifiers);
        QCOMPARE(txtOp1->text(), boxText);
        // The key must also leave the focus in the box.
        QCOMPARE(focusedName(), QStringLiteral("txtOp1"));
    }

    void shiftF10OpensTheContextMenuOfAnOperandBox_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("escapeModifiers");
        // The Escape that closes the menu comes with no modifier here and with Shift in the next
        // row; in both cases the menu must close.
        QTest::newRow("Escape") << Qt::KeyboardModifiers(Qt::NoModifier);
        // As mutter 48 reports Escape: with the Shift of Shift+F10 still held
        // for the menu, though the user let it go.
        QTest::newRow("Escape, Shift reported held") << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }

    void shiftF10OpensTheContextMenuOfAnOperandBox() {
        QFETCH(Qt::KeyboardModifiers, escapeModifiers);
        AdderWindow window;
        showActive(window);
        auto* txtOp2 = control<QLineEdit>(window, "txtOp2");
        // The click puts the focus in txtOp2, so Shift+F10 asks for that box's context menu.
        QTest::mouseClick(txtOp2, Qt::LeftButton);
        QTest::keyClick(txtOp2, Qt::Key_F10, Qt::ShiftModifier);
        // The menu opens through the event queue, so QTRY_VERIFY2 keeps processing events and
        // polling until a QMenu is the active popup or the wait runs out.
        QTRY_VERIFY2(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr,
                     "no context menu opened");
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape, escapeModifiers);
        QTRY_VERIFY2(QApplication::activePopupWidget() == nullptr,
                     "Escape left the context menu open");
        // After the menu closes, the focus is back in the box and nothing from the menu has
        // changed its text.
        QCOMPARE(focusedName(), QStringLiteral("txtOp2"));
        QVERIFY(txtOp2->text().isEmpty());
    }

    void theWindowOffersNeitherMaximizeNorFullscreen_data() {
        QTest::addColumn<Qt::WindowState>("askedFor");
        QTest::newRow("maximized") << Qt::WindowMaximized;
        QTest::newRow("fullscreen") << Qt::WindowFullScreen;
    }

    void theWindowOffersNeitherMaximizeNorFullscreen() {
        QFETCH(Qt::WindowState, askedFor);
        AdderWindow window;
        showActive(window);
        // No maximize button is offered, while the minimize and close buttons are.
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // As a window manager that offers it anyway would ask.
        window.setWindowState(askedFor);
        // The window must drop the state it was asked for and return to no state, keeping its
        // fixed 258 x 105 size.
        QTRY_COMPARE(window.windowState(), Qt::WindowNoState);
        QCOMPARE(window.size(), QSize(258, 105));
    }

    // A sum is announced through a notification that the window reports
    // shown; Qt's offscreen platform passes no accessibility events on, so
    // the event and the speech are checked with Orca (tests/desktop/orca_walkthrough.py).
    // Here: what a screen reader reads when that event comes, and that the
    // focus, the widgets and so what is drawn stay as they were.
    void sumIsAnnouncedWithoutMovingTheFocus() {
        AdderWindow window;
        showActive(window);
        // The announcement is a child object named "resultAnnouncement"; its accessible interface
        // is what a screen reader is given.
        QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(
            window.findChild<QObject*>(QStringLiteral("resultAnnouncement")));
        QVERIFY2(notification != nullptr, "the window has no result announcement");
        // Before any sum the notification must be invisible, so that nothing is read out when the
        // window opens.
        QVERIFY2(notification->state().invisible, "a notification is up before any sum");
        const QList<QWidget*> widgets = window.findChildren<QWidget*>();

        // Types 12, tabs to txtOp2, types 30, tabs to cmdSum and presses it with Space, every key
        // going to whatever holds the focus, as from a keyboard user.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("30"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

        QCOMPARE(notification->role(), QAccessible::Notification);
        QCOMPARE(notification->text(QAccessible::Name), QStringLiteral("Resultado"));
        QVERIFY2(!notification->state().invisible, "the notification is not shown");
        // The notification sits directly under the window in the accessibility tree, and its
        // single child is static text reading the sum.
        QCOMPARE(notification->parent()->object(), &window);
        QCOMPARE(notification->childCount(), 1);
        QAccessibleInterface* label = notification->child(0);
        QCOMPARE(label->role(), QAccessible::StaticText);
        QCOMPARE(label->text(QAccessible::Name), QStringLiteral("42"));
        QCOMPARE(label->parent(), notification);
        // Announcing the result leaves the focus on the button just pressed.
        QCOMPARE(focusedName(), QStringLiteral("cmdSum"));
        // The child widgets listed before the sum must match afterwards, so the announcement
        // neither creates nor removes a widget.
        QCOMPARE(window.findChildren<QWidget*>(), widgets);
        // A review of the window meets the eight controls and no copy of the
        // result.
        QCOMPARE(QAccessible::queryAccessibleInterface(&window)->childCount(), 8);
    }

    void tabRunsThroughTheFocusableControls_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QStringList>("order");
        // From txtOp1, five Tabs visit each focusable control and wrap back to it; txtRes never
        // appears because it takes no focus. Shift+Tab runs the same ring backwards, wrapping
        // first to cmdSalir.
        const QStringList forward{"txtOp2", "cmdSum", "cmdBorrar", "cmdSalir", "txtOp1"};
        QStringList backward{"cmdSalir", "cmdBorrar", "cmdSum", "txtOp2", "txtOp1"};
        QTest::newRow("Tab") << Qt::KeyboardModifiers(Qt::NoModifier) << forward;
        QTest::newRow("Shift+Tab") << Qt::KeyboardModifiers(Qt::ShiftModifier) << backward;
    }

    void tabRunsThroughTheFocusableControls() {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QStringList, order);
        AdderWindow window;
        showActive(window);
        QStringList visited;
        // One press per expected stop, each sent to the current focus widget, recording where the
        // focus lands after it.
        for (qsizetype step = 0; step < order.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            visited.append(focusedName());
        }
        QCOMPARE(visited, order);
    }

    void resultBoxTakesNeitherFocusNorTyping() {
        AdderWindow window;
        showActive(window);
        auto* txtRes = control<QLineEdit>(window, "txtRes");
        // The result box is disabled, so the click below cannot give it the focus.
        QVERIFY(!txtRes->isEnabled());
        QTest::mouseClick(txtRes, Qt::LeftButton);
        QCOMPARE(focusedName(), QStringLiteral("txtOp1"));
        // Typing afterwards still lands in txtOp1, and the result box stays empty.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
        QVERIFY(txtRes->text().isEmpty());
        QCOMPARE(control<QLineEdit>(window, "txtOp1")->text(), QStringLiteral("9"));
    }

    void enterInABoxAndEscapeDoNothing() {
        AdderWindow window;
        showActive(window);
        // Operand 2 will hold "x", so if Return or Enter pressed Sumar, a not-numeric box would
        // appear and be recorded here.
        ModalBoxWatcher watcher;
        typeInto(control<QLineEdit>(window, "txtOp1"), QStringLiteral("12"));
        // Return in txtOp1 and keypad Enter in txtOp2 must press no button; no button is the
        // default one, as the layout test checks.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        typeInto(control<QLineEdit>(window, "txtOp2"), QStringLiteral("x"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        // Escape goes to the focused box and then to the window itself; neither may close the
        // window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY2(watcher.seen().isEmpty(), "a command ran");
        QVERIFY(control<QLineEdit>(window, "txtRes")->text().isEmpty());
        QVERIFY(window.isVisible());
        QCOMPARE(focusedName(), QStringLiteral("txtOp2"));
    }

    // The three keys that must each press the button that has the focus.
    void focusedButtonIsPressedFromTheKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }

    void focusedButtonIsPressedFromTheKeyboard() {
        QFETCH(int, key);
        AdderWindow window;
        showActive(window);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("30"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Two Tabs from txtOp1 reach cmdSum, so the key under test is the one that presses it.
        QCOMPARE(focusedName(), QStringLiteral("cmdSum"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(control<QLineEdit>(window, "txtRes")->text(), QStringLiteral("42"));
    }

    // The rows fix the order of checks: both operands are first checked for being numbers, operand
    // 1 before operand 2, then for range, then the sum. So "32768 + letters" reports operand 2 as
    // not numeric rather than operand 1's overflow, and "both empty" reports operand 1. With the
    // range -32768 to 32767, "32767 + 1" fails only at the sum.
    void sumShowsTheResultOrTheFirstFailure_data() {
        QTest::addColumn<Arrival>("arrival");  // how the operands get into their boxes
        QTest::addColumn<QString>("operand1");
        QTest::addColumn<QString>("operand2");
        QTest::addColumn<QString>("result");  // txtRes afterwards; "2" is the earlier sum
        QTest::addColumn<QString>("prompt");  // the one box shown, or empty for none
        namespace prompts = quanvel::testing::prompts;
        const QString notNumeric1 = prompts::notNumeric1();
        const QString notNumeric2 = prompts::notNumeric2();
        const QString overflow1 = prompts::overflow1();
        const QString overflow2 = prompts::overflow2();
        const QString sumOverflow = prompts::sumOverflow();
        const Arrival typed = Arrival::typed;
        const Arrival pasted = Arrival::pasted;
        // clang-format off
        QTest::newRow("12 + 30") << typed << "12" << "30" << "42" << "";
        QTest::newRow("-5 + 3") << typed << "-5" << "3" << "-2" << "";
        QTest::newRow("0 + 0") << typed << "0" << "0" << "0" << "";
        QTest::newRow("32767 + 0") << typed << "32767" << "0" << "32767" << "";
        QTest::newRow("-32768 + 0") << typed << "-32768" << "0" << "-32768" << "";
        QTest::newRow("-32768 + 32767") << typed << "-32768" << "32767" << "-1" << "";
        // Leading zeros are accepted: ten characters that still make 12.
        QTest::newRow("leading zeros") << typed << "0000000012" << "30" << "42" << "";
        // Every failing row expects "2", the earlier 1 + 1, to remain in the result box.
        QTest::newRow("32767 + 1") << typed << "32767" << "1" << "2" << sumOverflow;
        QTest::newRow("-32768 + -1") << typed << "-32768" << "-1" << "2" << sumOverflow;
        QTest::newRow("32768 + 1") << typed << "32768" << "1" << "2" << overflow1;
        QTest::newRow("1 + -32769") << typed << "1" << "-32769" << "2" << overflow2;
        QTest::newRow("32768 + letters") << typed << "32768" << "abc" << "2" << notNumeric2;
        QTest::newRow("letters + 32768") << typed << "abc" << "32768" << "2" << notNumeric1;
        QTest::newRow("both empty") << typed << "" << "" << "2" << notNumeric1;
        QTest::newRow("both letters") << typed << "abc" << "def" << "2" << notNumeric1;
        QTest::newRow("7 + empty") << typed << "7" << "" << "2" << notNumeric2;
        QTest::newRow("spaces only") << typed << "   " << "1" << "2" << notNumeric1;
        QTest::newRow("decimal point") << typed << "1.5" << "1" << "2" << notNumeric1;
        // Hostile texts, pasted: the box must hand them to the number handling
        // whole, however long, and keep them.
        QTest::newRow("ten million digits")
            << pasted << QString(10'000'000, u'7') << "1" << "2" << overflow1;
        QTest::newRow("ten million characters ending in a letter")
            << pasted << QString(9'999'999, u'1') + u'x' << "1" << "2" << notNumeric1;
        // A NUL, direction marks, a combining mark or emoji next to digits each make their operand
        // not numeric.
        QTest::newRow("embedded NUL")
            << pasted << QStringLiteral("1\u00002") << "1" << "2" << notNumeric1;
        QTest::newRow("right-to-left mark")
            << pasted << QStringLiteral("\u200F12") << "30" << "2" << notNumeric1;
        QTest::newRow("left-to-right mark in operand 2")
            << pasted << "12" << QStringLiteral("30\u200E") << "2" << notNumeric2;
        QTest::newRow("combining mark")
            << pasted << QStringLiteral("1\u03012") << "30" << "2" << notNumeric1;
        QTest::newRow("emoji around digits")
            << pasted << QStringLiteral("\U0001F600" "12\U0001F600") << "30" << "2" << notNumeric1;
        // A copied line with its trailing newline still sums to 42, while two lines make operand 1
        // not numeric.
        QTest::newRow("line copied with its newline") << pasted << "12\n" << "30" << "42" << "";
        QTest::newRow("two lines") << pasted << "12\n30" << "1" << "2" << notNumeric1;
        // clang-format on
    }

    void sumShowsTheResultOrTheFirstFailure() {
        QFETCH(Arrival, arrival);
        QFETCH(QString, operand1);
        QFETCH(QString, operand2);
        QFETCH(QString, result);
        QFETCH(QString, prompt);
        AdderWindow window;
        showActive(window);
        auto* txtOp1 = control<QLineEdit>(window, "txtOp1");
        auto* txtOp2 = control<QLineEdit>(window, "txtOp2");
        auto* cmdSum = control<QPushButton>(window, "cmdSum");
        // An earlier sum, which a failure must leave in place.
        typeInto(txtOp1, QStringLiteral("1"));
        typeInto(txtOp2, QStringLiteral("1"));
        QTest::mouseClick(cmdSum, Qt::LeftButton);
        QCOMPARE(control<QLineEdit>(window, "txtRes")->text(), QStringLiteral("2"));

        // Both helpers share one signature, so the conditional yields a single function pointer
        // used for both operands.
        const auto putInto = arrival == Arrival::typed ? typeInto : pasteInto;
        putInto(txtOp1, operand1);
        putInto(txtOp2, operand2);
        // What the boxes hold now is what Sumar must leave alone.
        const QString held1 = txtOp1->text();
        const QString held2 = txtOp2->text();
        // Allows one character fewer than the trimmed text: for ten million sevens the box must
        // keep at least 9,999,999, and for "12\n", trimmed to "12", at least 1.
        QVERIFY2(held1.size() >= operand1.trimmed().size() - 1, "the box cut the text short");
        // Let the boxes lay out and paint what they were given; with millions
        // of characters that is Qt's own work, and slow, and not Sumar's.
        QApplication::processEvents();

        // Created only now, so that it records just the boxes raised by this click, not any from
        // the earlier sum or from filling the boxes.
        ModalBoxWatcher watcher;
        // Times the click alone, leaving out the filling and painting done before it.
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(cmdSum, Qt::LeftButton);
        const qint64 elapsed = clock.elapsed();

        if (prompt.isEmpty()) {
            // On failure the message gives the first box's text; value(0) returns an empty entry
            // when nothing was seen.
            QVERIFY2(watcher.seen().isEmpty(), qPrintable(watcher.seen().value(0).text));
        } else {
            // Exactly one box: the first failure found is the only one reported.
            QCOMPARE(watcher.seen().size(), 1);
            const SeenBox& box = watcher.seen().front();
            QVERIFY2(box.wasMessageBox, "the modal window is not a message box");
            QVERIFY2(box.wasApplicationModal, "the box does not block the whole application");
            QCOMPARE(box.caption, QStringLiteral("Quanvel"));
            QCOMPARE(box.text, prompt);
            QCOMPARE(box.icon, QMessageBox::NoIcon);
            QCOMPARE(box.buttons, QStringList{QStringLiteral("Aceptar")});
            QVERIFY2(!box.anyButtonHasIcon, "the box shows an icon on its button");
        }
        // A failure leaves the earlier "2" in place; a success shows the row's result.
        QCOMPARE(control<QLineEdit>(window, "txtRes")->text(), result);
        QVERIFY2(txtOp1->text() == held1, "operand 1 lost its text");
        QVERIFY2(txtOp2->text() == held2, "operand 2 lost its text");
        // Typed text is expected to arrive unchanged, so it is compared with the row; pasted text
        // was compared only with what the box held before the click.
        if (arrival == Arrival::typed) {
            QCOMPARE(txtOp1->text(), operand1);
            QCOMPARE(txtOp2->text(), operand2);
        }
        QVERIFY(window.isVisible());
        // The focus the window gives back once the box has gone; offscreen,
        // nothing reactivates the window by itself.
        QCOMPARE(window.focusWidget()->objectName(), QStringLiteral("cmdSum"));
        // A guard against a hang or a pass that is not linear, not a speed
        // target: those are measured by the benchmarks.
        QVERIFY2(elapsed < 5000, qPrintable(QStringLiteral("Sumar took %1 ms").arg(elapsed)));
    }

    void clearEmptiesTheBoxesAndKeepsTheFocus() {
        AdderWindow window;
        showActive(window);
        // The boxes are filled and summed first so that Borrar also has a result to empty.
        typeInto(control<QLineEdit>(window, "txtOp1"), QStringLiteral("12"));
        typeInto(control<QLineEdit>(window, "txtOp2"), QStringLiteral("30"));
        QTest::mouseClick(control<QPushButton>(window, "cmdSum"), Qt::LeftButton);
        QCOMPARE(control<QLineEdit>(window, "txtRes")->text(), QStringLiteral("42"));

        QTest::mouseClick(control<QPushButton>(window, "cmdBorrar"), Qt::LeftButton);
        for (const char* name : {"txtOp1", "txtOp2", "txtRes"}) {
            QVERIFY2(control<QLineEdit>(window, name)->text().isEmpty(), name);
        }
        // The focus stays on the button that was clicked.
        QCOMPARE(focusedName(), QStringLiteral("cmdBorrar"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Tab continues from cmdBorrar to cmdSalir, so the focus order is unchanged by the
        // clearing.
        QCOMPARE(focusedName(), QStringLiteral("cmdSalir"));

        ModalBoxWatcher watcher;
        // Summing the cleared boxes reports operand 1 as not numeric, showing that the boxes
        // really hold nothing.
        QTest::mouseClick(control<QPushButton>(window, "cmdSum"), Qt::LeftButton);
        QCOMPARE(watcher.seen().size(), 1);
        QCOMPARE(watcher.seen().front().text, quanvel::testing::prompts::notNumeric1());
    }

    void exitAndCloseEndTheProgramWithStatusZero_data() {
        QTest::addColumn<bool>("pressExit");
        QTest::newRow("Salir") << true;
        QTest::newRow("close the window") << false;
    }

    void exitAndCloseEndTheProgramWithStatusZero() {
        QFETCH(bool, pressExit);
        AdderWindow window;
        showActive(window);
        // Text is left in a box, so the program ends with input still in place, and no box may ask
        // anything before the end.
        typeInto(control<QLineEdit>(window, "txtOp1"), QStringLiteral("12"));
        ModalBoxWatcher watcher;
        // runEventLoopWith queues the action inside QApplication::exec() and returns the status
        // the loop ended with, or -1 if it was still running after five seconds.
        const int status = runEventLoopWith([&] {
            if (pressExit) {
                QTest::mouseClick(control<QPushButton>(window, "cmdSalir"), Qt::LeftButton);
            } else {
                window.close();
            }
        });
        // A status of 0 means the loop was ended by the program itself and not by the watchdog.
        QCOMPARE(status, 0);
        QVERIFY2(watcher.seen().isEmpty(), "the program asked something before it ended");
    }

    void endingWhileABoxIsUpDoesNotHang() {
        AdderWindow window;
        showActive(window);
        // Every 10 ms this timer looks for a modal widget and quits the application's loop once
        // one is up.
        QTimer quitWhenBoxIsUp;
        quitWhenBoxIsUp.setInterval(10);
        QObject::connect(&quitWhenBoxIsUp, &QTimer::timeout, [] {
            if (QApplication::activeModalWidget() != nullptr) {
                QCoreApplication::quit();
            }
        });
        quitWhenBoxIsUp.start();
        // Clicking Sumar with both boxes empty raises the operand 1 not-numeric box, whose own
        // loop is running when the quit comes.
        const int status = runEventLoopWith(
            [&] { QTest::mouseClick(control<QPushButton>(window, "cmdSum"), Qt::LeftButton); });
        // Quitting while the box is up must still end the outer loop with 0, not the watchdog's
        // -1.
        QCOMPARE(status, 0);
        // Afterwards the box must be gone; QTRY_VERIFY keeps processing events while it polls.
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    }
};

// QTEST_MAIN builds the QApplication and runs each private slot, with the rows of its _data slot,
// in order.
QTEST_MAIN(AdderWindowTest)
#include "adder_window_test.moc"
