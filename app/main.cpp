// SPDX-License-Identifier: MIT
// The program's entry: it creates the adder window, shows it where the window
// system places new windows, and runs the event loop until the window closes,
// "Salir" is pressed, or the top-level failure report ends the program.

#include <QApplication>
#include <QObject>
#include <QString>
#include <QTimer>
#include <exception>

#include "app/application_setup.h"
#include "app/close_request_filter.h"
#include "app/compositor_frames.h"
#include "app/display_connection.h"
#include "app/failure_report.h"
#include "app/spanish_qt_texts.h"
#include "app/wayland_settle.h"
#include "window/adder_window.h"

int main(int argc, char* argv[]) {
    try {
        // Before the application object: Qt reads the choice once.
        quanvel::app::preferCompositorFrames();
        quanvel::app::DisplayConnectionGuard displayConnection;
        QApplication application(argc, argv);
        displayConnection.connected();
        quanvel::app::setUpApplication();

        int status = 0;
        {
            quanvel::window::AdderWindow window;
            QObject::connect(&window, &quanvel::window::AdderWindow::commandFailed, &window,
                             [&window] { quanvel::app::reportUnexpectedFailure(&window); });
            window.show();
            // Qt's own texts are first needed when the user opens a context
            // menu; loading them waits until the window is on screen.
            QTimer::singleShot(0, &application, [&application] {
                quanvel::app::installSpanishQtTexts(application);
            });
            const quanvel::app::CloseRequestFilter closeRequests(window);
            status = QApplication::exec();
        }
        // The window is gone; the compositor hears the last of it before Qt
        // closes the connection.
        quanvel::app::settleWaylandConnection();
        return status;
    } catch (const std::exception&) {
        // Only the set-up above can get here (the event loop lets nothing
        // through); there is no window left to report in.
        return quanvel::app::unexpectedFailureStatus;
    }
}
