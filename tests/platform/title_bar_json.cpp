// SPDX-License-Identifier: MIT
// Prints, as JSON, the title bar the program draws where the compositor draws
// no frame, for the end-to-end tests: read from the real window framed as on
// such a desktop, on Qt's offscreen platform with the style and palette the
// desktops' sessions give the program (Fusion's), at the usual text size.
//
//     title_bar_json [BUTTON_LAYOUT...]
//
// "drawn_title_bar", with minimise and close both on the right: the bar's
// height, where its buttons are centred counted from its right end, their
// side and their glyphs' side, and its background while the window is
// active and while it is not. A key says which of these follow the font or
// the palette. Under "button_layouts", for each argument (a button-layout
// as GNOME's settings hold it), the bar's buttons by name with the side the
// program puts them on and where each is centred, counted from that side's
// end of the bar.
//
// The window's own layout is layout_json's (tests/window).

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QToolButton>
#include <cstdio>

#include "platform/button_layout.h"
#include "platform/drawn_frames.h"
#include "platform/drawn_title_bar.h"
#include "platform/window_system_hooks.h"
#include "window/adder_window.h"
#include "window/application_setup.h"

namespace {

using quanvel::platform::DrawnTitleBar;

// Where the bar's button is centred, in pixels from the bar's right end, as
// a click aims at it.
int centreFromRight(const DrawnTitleBar& bar, const char* name) {
    const QRect button = bar.findChild<QAbstractButton*>(QString::fromLatin1(name))->geometry();
    return bar.width() - (button.x() + button.width() / 2);
}

// Where the bar's button is centred, in pixels from the bar's left end.
int centreFromLeft(const DrawnTitleBar& bar, const char* name) {
    const QRect button = bar.findChild<QAbstractButton*>(QString::fromLatin1(name))->geometry();
    return button.x() + button.width() / 2;
}

void printColour(const char* key, const QColor& colour) {
    std::printf(R"(, "%s": [%d, %d, %d])", key, colour.red(), colour.green(), colour.blue());
}

const DrawnTitleBar& barOf(const QWidget& window) {
    return *window.findChild<DrawnTitleBar*>(QString(), Qt::FindDirectChildrenOnly);
}

void printDrawnTitleBar() {
    quanvel::platform::WindowSystemHooks hooks;
    const quanvel::platform::DrawnFramesScope frames(hooks,
                                                     quanvel::platform::defaultButtonLayout());
    quanvel::window::AdderWindow window;
    window.show();
    QApplication::sendPostedEvents();
    const DrawnTitleBar& bar = barOf(window);
    std::printf(R"("drawn_title_bar": {"height_at_text_scale_1": %d)", bar.height());
    std::printf(R"(, "close_centre_from_right": %d, "minimise_centre_from_right": %d)",
                centreFromRight(bar, "Cerrar"), centreFromRight(bar, "Minimizar"));
    const auto* close = bar.findChild<QToolButton*>(QStringLiteral("Cerrar"));
    std::printf(R"(, "button_side": %d, "glyph_side": %d)", close->width(),
                close->iconSize().width());
    printColour("active_background_default_palette",
                bar.palette().color(QPalette::Active, QPalette::Window));
    printColour("inactive_background_default_palette",
                bar.palette().color(QPalette::Inactive, QPalette::Window));
    std::printf("}");
}

// The buttons of one layout's bar on the real window, which has both.
void printButtons(const char* setting) {
    using quanvel::platform::FrameButton;
    const quanvel::platform::ButtonLayout layout = quanvel::platform::parseButtonLayout(setting);
    quanvel::platform::WindowSystemHooks hooks;
    const quanvel::platform::DrawnFramesScope frames(hooks, layout);
    quanvel::window::AdderWindow window;
    window.show();
    QApplication::sendPostedEvents();
    const DrawnTitleBar& bar = barOf(window);
    std::printf(R"("%s": {)", setting);
    const char* separator = "";
    for (const bool left : {true, false}) {
        for (const FrameButton button : left ? layout.left : layout.right) {
            const char* name = button == FrameButton::close ? "Cerrar" : "Minimizar";
            std::printf(R"(%s"%s": {"side": "%s", "centre_from_side": %d})", separator, name,
                        left ? "left" : "right",
                        left ? centreFromLeft(bar, name) : centreFromRight(bar, name));
            separator = ", ";
        }
    }
    std::printf("}");
}

}  // namespace

int main(int argc, char* argv[]) {
    // Never a display: the bar is the same on every one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    // The style the program has on the desktops the tests run: on the
    // offscreen platform Qt picks the Windows style.
    QApplication::setStyle(QStringLiteral("Fusion"));
    quanvel::window::setUpApplication();

    std::printf("{");
    printDrawnTitleBar();
    std::printf(R"(, "button_layouts": {)");
    for (int argument = 1; argument < argc; ++argument) {
        std::printf("%s", argument > 1 ? ", " : "");
        printButtons(argv[argument]);
    }
    std::printf("}}\n");
    return 0;
}
