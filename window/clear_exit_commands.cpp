// The Clear and Exit commands, behind "Borrar" and "Salir".

#include <QCoreApplication>
#include <QLineEdit>

#include "adder_window.h"

namespace quanvel::window {

// Empties the three boxes and leaves the focus where it is, on "Borrar" after
// a click, so that a second Tab goes on to "Salir".
void AdderWindow::clearCommand() {
    txtOp1->clear();
    txtOp2->clear();
    txtRes->clear();
}

// Ends the program at once with status 0: the event loop stops, no close
// event reaches the window and nothing is asked or saved.
void AdderWindow::exitCommand() { QCoreApplication::exit(0); }

}  // namespace quanvel::window
