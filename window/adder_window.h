// SPDX-License-Identifier: MIT
// The adder window, frmSuma: the program's only window. It builds its controls
// from the layout table, runs each button's Click through bindClick to its
// command, and keeps no state but the texts of its three boxes. Beyond Qt's
// defaults it adds the operand boxes' key manners and keeps itself out of
// maximized and fullscreen states.
//
// It does not end the program on a failure: it emits commandFailed, and the
// program's entry reports it. ARCHITECTURE.md follows a Click to its result.
#pragma once

#include <QWidget>

#include "window/device_pixels.h"

class QAccessibleInterface;
class QFont;
class QLineEdit;

namespace quanvel::window {

struct ControlRow;
class ResultAnnouncement;
class TextBoxKeys;

class AdderWindow final : public QWidget {
    Q_OBJECT

public:
    explicit AdderWindow(QWidget* parent = nullptr);

    // Lays the controls out again at the desktop's text scale (1 is the
    // table's own size): every place, size and 12-point font grows by it,
    // and the window takes its new fixed size.
    void setTextScale(double scale);

protected:
    // A new contents rectangle (a drawn frame's room, which the platform
    // reserves as contents margins) lays the controls out again inside it.
    bool event(QEvent* event) override;

signals:
    // A command stopped on a failure it does not handle itself. Emitted after
    // the command has been abandoned, from the event loop's thread.
    void commandFailed();

private:
    QWidget* createControl(const ControlRow& row, const QFont& large);
    // Places every control at the text scale inside contentsRect(), and
    // fixes the window's size at the client area's with the margins around.
    void layOut();

    // The Click of cmdSum: the sum of the operands in txtRes, or a prompt.
    void sum();
    // The Click of cmdBorrar: empties the three boxes.
    void clear();
    // The Click of cmdSalir: ends the program.
    void exit();

    double textScale = 1.0;
    // The fixed size, whole in device pixels at the window's scale.
    WholeFixedSize fixedSize;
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
