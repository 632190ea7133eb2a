// SPDX-License-Identifier: MIT
// The adder window, frmSuma: the program's only window. It builds its controls
// from the layout table, binds each button's Click to its command, and runs
// the three commands. The texts of its three boxes are the program's whole
// state; the window keeps nothing else.
//
// How a Click becomes a result: a mouse click on a button, or Space or Enter
// while the button has the focus, makes Qt emit the button's clicked signal.
// bindClick has connected that signal, for every button alike, to a guard that
// runs the button's command and catches anything the command throws. The Sum
// command reads the two operand texts, lets the number handling decide the
// outcome (the sum, or the first check that failed), and then either writes
// the sum's decimal text into txtRes, and has a screen reader say it, or shows
// the prompt for that failure in a modal box, leaving every box as it was. A
// failure that no command foresees is caught by the guard and reported through
// commandFailed, which the program's entry turns into its top-level failure
// report.
//
// The window does not end the program on a failure itself, and it does not
// react to resizing, closing, key presses or text changes: Qt's defaults are
// what the user gets there. What it needs of the whole process (its
// accessible interfaces, the stand-in for its font) is set up once at start-up
// by the application, not here.
#pragma once

#include <QWidget>

class QAccessibleInterface;
class QLineEdit;

namespace quanvel::window {

struct ControlRow;
class ResultAnnouncement;
class TextBoxKeys;

class AdderWindow final : public QWidget {
    Q_OBJECT

public:
    explicit AdderWindow(QWidget* parent = nullptr);

signals:
    // A command stopped on a failure it does not handle itself. Emitted after
    // the command has been abandoned, from the event loop's thread.
    void commandFailed();

private:
    QWidget* createControl(const ControlRow& row);

    // The Click of cmdSum: the sum of the operands in txtRes, or a prompt.
    void sum();
    // The Click of cmdBorrar: empties the three boxes.
    void clear();
    // The Click of cmdSalir: ends the program.
    void exit();

    TextBoxKeys* textBoxKeys;
    QLineEdit* txtOp1 = nullptr;
    QLineEdit* txtOp2 = nullptr;
    QLineEdit* txtRes = nullptr;
    // Speaks each sum to a screen reader; txtRes never has the focus.
    ResultAnnouncement* resultAnnouncement = nullptr;
};

// The accessible interfaces of the window's own classes (the frame, the
// operand boxes and the result box), for the application's accessibility factory; nullptr for any
// other class.
[[nodiscard]] QAccessibleInterface* accessibleInterface(const QString& className, QObject* object);

}  // namespace quanvel::window
