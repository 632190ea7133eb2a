// SPDX-License-Identifier: MIT
// The program's entry: it creates the adder window, shows it where the window
// system places new windows, and runs the event loop until the window closes,
// "Salir" is pressed, or the top-level failure report ends the program.

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <exception>
#include <optional>

#include "app/failure_report.h"
#include "app/spanish_qt_texts.h"
#include "look/desktop_look.h"
#include "platform/desktop_settings.h"
#include "platform/display_session.h"
#include "window/adder_window.h"
#include "window/appearance.h"
#include "window/application_setup.h"
#include "window/cursor_blink.h"
#include "window/text_scale.h"

namespace {

// The desktop's look, given to the whole program where it differs from what
// was given before: a new palette and style repaint every widget, a new text
// size lays the window out again, a new blink reaches the text cursor.
void follow(const quanvel::look::DesktopLook& look,
            const std::optional<quanvel::look::DesktopLook>& before) {
    if (!before || !quanvel::look::sameColours(look, *before)) {
        quanvel::window::applyAppearance(look);
    }
    if (!before || look.textScale != before->textScale) {
        quanvel::window::applyTextScale(look.textScale);
    }
    if (!before || look.cursorFlashMs != before->cursorFlashMs) {
        quanvel::window::applyCursorBlink(look.cursorFlashMs);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    try {
        quanvel::platform::DisplaySession displaySession;
        QApplication application(argc, argv);
        // The settings portal answers while the application is set up.
        quanvel::platform::DesktopSettings desktop;
        quanvel::window::setUpApplication();
        desktop.takeStartRead();
        const quanvel::platform::OpenDisplay display =
            displaySession.opened(desktop.buttonLayout());

        quanvel::window::AdderWindow window;
        follow(desktop.look(), std::nullopt);
        QObject::connect(&desktop, &quanvel::platform::DesktopSettings::changed, &window,
                         [&desktop, given = desktop.look()]() mutable {
                             follow(desktop.look(), given);
                             given = desktop.look();
                         });
        QObject::connect(&window, &quanvel::window::AdderWindow::commandFailed, &window,
                         [&window] { quanvel::app::reportUnexpectedFailure(&window); });
        display.endOnCloseRequest(window);
        window.show();
        // Qt's own texts are first needed when the user opens a context menu;
        // loading them waits until the window is on screen.
        QTimer::singleShot(0, &application,
                           [&application] { quanvel::app::installSpanishQtTexts(application); });
        return QApplication::exec();
        // The window goes first, then the open display, then the application.
    } catch (const std::exception&) {
        // Only the set-up above can get here (the event loop lets nothing
        // through); there is no window left to report in.
        return quanvel::app::unexpectedFailureStatus;
    }
}
