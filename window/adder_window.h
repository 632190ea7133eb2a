// The adder window, frmSuma: the program's only window. It builds its controls
// from the layout table, binds each button's Click to its command, and holds
// the three commands. The texts of its three boxes are the program's whole
// state; the window keeps nothing else.
//
// How a Click becomes a result: a mouse click on a button, or Space or Enter
// while the button has the focus, makes Qt emit the button's clicked signal.
// bindClick has connected that signal, for every button alike, to a guard that
// runs the button's command and catches anything the command throws. The Sum
// command reads the two operand texts, lets the number handling decide the
// outcome (the sum, or the first check that failed), and then either writes
// the sum's decimal text into txtRes or shows the prompt for that failure in a
// modal box, leaving every box as it was. A failure that no command foresees
// is caught by the guard and reported through commandFailed, which the
// program's entry turns into its top-level failure report.
//
// The window does not end the program on a failure itself, and it does not
// react to resizing, closing, key presses or text changes: Qt's defaults are
// what the user gets there.
#pragma once

#include <QWidget>

class QLineEdit;

namespace quanvel::window {

struct ControlRow;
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
    void bindCommand(QWidget& control, const ControlRow& row);

    void sumCommand();
    void clearCommand();
    void exitCommand();

    TextBoxKeys* textBoxKeys;
    QLineEdit* txtOp1 = nullptr;
    QLineEdit* txtOp2 = nullptr;
    QLineEdit* txtRes = nullptr;
};

}  // namespace quanvel::window
