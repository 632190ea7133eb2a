// SPDX-License-Identifier: MIT
// Prints the adder window's layout as JSON, for the end-to-end tests: each
// control under the name a screen reader gives it (its accessible name, or
// else its caption), with its place and size in device-independent pixels
// within the client area, and the client area's size. Read from the real
// window, laid out at the text scale given (the usual size where none is),
// so that no copy of the layout in the tests can go stale.
//
//     layout_json [--text-scale SCALE]
//
// It knows nothing of the frame a platform may put around the client area:
// the drawn title bar's facts are tests/platform/title_bar_json's.

#include <QApplication>
#include <QCommandLineParser>
#include <QRect>
#include <QWidget>
#include <cstdio>
#include <optional>
#include <string_view>

#include "window/adder_window.h"
#include "window/application_setup.h"
#include "window/control_table.h"
#include "window/text_scale.h"

namespace {

// The text scale the command line asks for, or nothing where it asks for
// something else.
std::optional<double> askedTextScale(const QApplication& application) {
    QCommandLineParser parser;
    const QCommandLineOption textScale(QStringLiteral("text-scale"),
                                       QStringLiteral("The desktop's text scaling factor."),
                                       QStringLiteral("scale"), QStringLiteral("1"));
    parser.addOption(textScale);
    if (!parser.parse(application.arguments()) || !parser.positionalArguments().isEmpty()) {
        return std::nullopt;
    }
    bool number = false;
    const double scale = parser.value(textScale).toDouble(&number);
    return number && scale > 0 ? std::optional(scale) : std::nullopt;
}

void printLayout(const quanvel::window::AdderWindow& window) {
    using quanvel::window::ControlRow;
    const QRect client = window.contentsRect();
    std::printf(R"({"client": [%d, %d], "controls": {)", client.width(), client.height());
    const char* separator = "";
    for (const ControlRow& row : quanvel::window::controlTable) {
        const std::string_view name = row.accessibleName.empty() ? row.text : row.accessibleName;
        const QString objectName =
            QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size()));
        const QRect place =
            window.findChild<QWidget*>(objectName)->geometry().translated(-client.topLeft());
        std::printf("%s\"%.*s\": [%d, %d, %d, %d]", separator, static_cast<int>(name.size()),
                    name.data(), place.x(), place.y(), place.width(), place.height());
        separator = ", ";
    }
    std::printf("}}\n");
}

}  // namespace

int main(int argc, char* argv[]) {
    // Never a display, and no scale of the screen's: the layout is the same,
    // in device-independent pixels, on every one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_SCALE_FACTOR");
    const QApplication application(argc, argv);
    const std::optional<double> textScale = askedTextScale(application);
    if (!textScale) {
        std::fputs("usage: layout_json [--text-scale SCALE]\n", stderr);
        return 2;
    }
    quanvel::window::setUpApplication();
    quanvel::window::AdderWindow window;
    quanvel::window::applyTextScale(*textScale);
    printLayout(window);
    return 0;
}
