// SPDX-License-Identifier: MIT
#include "window/appearance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>

#include "contrast/colour_contrast.h"

namespace quanvel::window {
namespace {

// The edge's colour on a palette: the high-contrast ink, or the palette's
// dark shade moved towards the window's text until it reaches 3:1 against
// the window.
QColor edgeOn(const QPalette& palette, bool highContrast) {
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor ink = palette.color(QPalette::Active, QPalette::WindowText);
    return highContrast
               ? ink
               : contrast::readableOn(window, palette.color(QPalette::Active, QPalette::Dark), ink,
                                      contrast::edgeContrast + 0.3);
}

// Draws a plain edge around every text box and push button, over the
// style's own, in one colour that the palette does not have: styles derive
// their edges from the window's colour, too faintly to see on a dark or a
// high-contrast palette. The colour comes from the palette it draws with,
// so that it follows a palette that the platform theme changes.
class EdgedStyle final : public QProxyStyle {
public:
    EdgedStyle(const QString& baseStyle, bool highContrast)
        : QProxyStyle(baseStyle), highContrast(highContrast) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element == PE_PanelLineEdit && qobject_cast<const QLineEdit*>(widget) != nullptr) {
            drawEdge(option->palette, option->rect, *painter);
        }
    }

    // The whole button, its focus rectangle included: some styles (KDE's
    // Breeze) draw its panel without the primitive that Fusion draws it
    // with.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton) {
            drawEdge(option->palette, option->rect, *painter);
        } else if (element == CE_FocusFrame) {
            drawEdgeUnderFocusFrame(*option, *painter, widget);
        }
    }

    [[nodiscard]] bool forHighContrast() const { return highContrast; }

private:
    void drawEdge(const QPalette& palette, const QRect& rect, QPainter& painter) const {
        const int width = highContrast ? 2 : 1;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(edgeOn(palette, highContrast), width, Qt::SolidLine, Qt::SquareCap,
                            Qt::MiterJoin));
        const qreal half = width / 2.0;
        painter.drawRect(QRectF(rect).adjusted(half, half, -half, -half));
        painter.restore();
    }

    // KDE's Breeze (6.3 on Debian 13) marks the control that the keyboard
    // has reached with a QFocusFrame, a widget of its own over the control,
    // whose translucent ring covers the control's edge and takes it below
    // 3:1 (from 3.34:1 to 2.99:1 on the dark palette). The edge is drawn
    // again over the ring, where the control lies within the frame; the
    // ring stays visible around it. Needed for as long as Breeze draws the
    // focus in a frame over the control.
    void drawEdgeUnderFocusFrame(const QStyleOption& option, QPainter& painter,
                                 const QWidget* widget) const {
        const auto* frame = qobject_cast<const QFocusFrame*>(widget);
        const QWidget* control = frame != nullptr ? frame->widget() : nullptr;
        if (control == nullptr || (qobject_cast<const QLineEdit*>(control) == nullptr &&
                                   qobject_cast<const QPushButton*>(control) == nullptr)) {
            return;
        }
        const QPoint where =
            frame->mapFrom(frame->window(), control->mapTo(control->window(), QPoint()));
        drawEdge(option.palette, QRect(where, control->size()), painter);
    }

    bool highContrast;
};

QPalette darkPalette() {
    const QColor window(48, 48, 48);
    const QColor text(238, 238, 238);
    QPalette palette(text, QColor(64, 64, 64), QColor(84, 84, 84), QColor(24, 24, 24),
                     QColor(40, 40, 40), text, text, QColor(30, 30, 30), window);
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(53, 132, 228));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(120, 174, 237));
    palette.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    palette.setColor(QPalette::ToolTipBase, QColor(30, 30, 30));
    palette.setColor(QPalette::ToolTipText, text);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, QColor(150, 150, 150));
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    palette.setColor(QPalette::Disabled, QPalette::Button, window);
    return palette;
}

// Black on white, or white on black where the desktop also asks for dark.
// Only the result box's background, disabled, is grey, so that it stays
// unlike the operand boxes.
QPalette highContrastPalette(bool dark) {
    const QColor ground = dark ? Qt::black : Qt::white;
    const QColor ink = dark ? Qt::white : Qt::black;
    QPalette palette(ink, ground, ground, ink, ink, ink, ink, ground, ground);
    palette.setColor(QPalette::Shadow, ink);
    palette.setColor(QPalette::Highlight, ink);
    palette.setColor(QPalette::HighlightedText, ground);
    palette.setColor(QPalette::Link, ink);
    palette.setColor(QPalette::PlaceholderText, ink);
    palette.setColor(QPalette::ToolTipBase, ground);
    palette.setColor(QPalette::ToolTipText, ink);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, ink);
    }
    palette.setColor(QPalette::Disabled, QPalette::Base,
                     dark ? QColor(56, 56, 56) : QColor(224, 224, 224));
    return palette;
}

// The greyed text kept greyed, as dark as it must be to read.
void makeGreyedTextReadable(QPalette& palette, double ratio) {
    const QColor background = palette.color(QPalette::Disabled, QPalette::Base);
    palette.setColor(
        QPalette::Disabled, QPalette::Text,
        contrast::readableOn(background, palette.color(QPalette::Disabled, QPalette::Text),
                             palette.color(QPalette::Active, QPalette::Text), ratio));
}

// Selected text kept readable on the selection: the selection's colour is
// taken as far towards the opposite of its text as it must go. The styles'
// own blues under white text reach less than 4:1.
void makeSelectedTextReadable(QPalette& palette, double ratio) {
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = palette.color(group, QPalette::HighlightedText);
        const QColor strongest = contrast::relativeLuminance(text) > 0.5 ? Qt::black : Qt::white;
        palette.setColor(group, QPalette::Highlight,
                         contrast::readableOn(text, palette.color(group, QPalette::Highlight),
                                              strongest, ratio));
    }
}

// The platform theme's palette as it is now, which the program's own
// adjustments start from: a theme may change it while the program runs
// (Qt's KDE theme reads Plasma's colours again when the scheme changes), so
// no copy taken at start will do. An application palette that sets no
// colour is the theme's.
QPalette themePalette() {
    QApplication::setPalette(QPalette());
    return QApplication::palette();
}

// What the program has asked for, and the style it started with.
struct AppearanceState {
    look::DesktopLook asked;
    QString qtStyle;
    bool applying = false;
    bool fixingBoxes = false;
};

AppearanceState& state() {
    static AppearanceState given{{}, QApplication::style()->name()};
    return given;
}

double readableContrast(const look::DesktopLook& appearance) {
    return (appearance.highContrast ? contrast::highContrastText : contrast::textContrast) +
           contrast::textContrastMargin;
}

// A platform theme may give text boxes a palette of their own, which Qt
// prefers to the application's for every QLineEdit (Qt 6.5's GTK theme gives
// Adwaita's entries: the greyed sum at 3.82:1 on Debian 13's GNOME). Each
// box's greyed text and selection are made readable on the colours that box
// is drawn with, from what it inherits now.
void makeBoxReadable(QLineEdit& box, AppearanceState& given) {
    given.fixingBoxes = true;
    box.setPalette(QPalette());
    QPalette colours = box.palette();
    const double readable = readableContrast(given.asked);
    makeGreyedTextReadable(colours, readable);
    makeSelectedTextReadable(colours, readable);
    if (colours != box.palette()) {
        box.setPalette(colours);
    }
    given.fixingBoxes = false;
}

void apply(AppearanceState& given) {
    given.applying = true;
    const look::DesktopLook& appearance = given.asked;
    const bool dark = appearance.scheme == look::ColourScheme::dark;
    QPalette palette = appearance.highContrast ? highContrastPalette(dark)
                       : dark                  ? darkPalette()
                                               : themePalette();
    const double readable = readableContrast(appearance);
    makeGreyedTextReadable(palette, readable);
    makeSelectedTextReadable(palette, readable);

    // Styles cache what they draw under keys that hold the palette's, so
    // every new palette would add to the cache (about 7 KB a change, up to
    // its 10 MB limit); what was drawn in the old colours is no use now.
    QPixmapCache::clear();

    // The style first: setting one hands widgets its own palette.
    const auto* edged = dynamic_cast<const EdgedStyle*>(QApplication::style());
    if (look::sameColours(appearance, look::DesktopLook{})) {
        if (QApplication::style()->name() != given.qtStyle ||
            qobject_cast<QProxyStyle*>(QApplication::style()) != nullptr) {
            QApplication::setStyle(given.qtStyle);
        }
    } else if (edged == nullptr || edged->forHighContrast() != appearance.highContrast) {
        QApplication::setStyle(new EdgedStyle(given.qtStyle, appearance.highContrast));
    }
    QApplication::setPalette(palette);
    given.applying = false;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* box = qobject_cast<QLineEdit*>(widget)) {
            makeBoxReadable(*box, given);
        }
    }
}

// Applies the program's look again whenever the application's palette
// changes other than through it: Qt resolves the colours the program left
// to the theme against the theme's new palette, but keeps the greyed text
// it made readable on the old one (2.3:1 after Breeze Light turned Breeze
// Dark under Qt 6.4's KDE theme).
class ThemeFollower final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        AppearanceState& given = state();
        if (given.applying || given.fixingBoxes) {
            return QObject::eventFilter(watched, event);
        }
        if (watched == QCoreApplication::instance() &&
            event->type() == QEvent::ApplicationPaletteChange) {
            apply(given);
        } else if (event->type() == QEvent::Polish || event->type() == QEvent::PaletteChange) {
            // A box made after the look was applied, or given a new
            // palette by its theme.
            if (auto* box = qobject_cast<QLineEdit*>(watched)) {
                makeBoxReadable(*box, given);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void applyAppearance(const look::DesktopLook& look) {
    static const bool following = [] {
        QCoreApplication::instance()->installEventFilter(
            new ThemeFollower(QCoreApplication::instance()));
        return true;
    }();
    Q_UNUSED(following);
    AppearanceState& given = state();
    given.asked = look;
    apply(given);
}

}  // namespace quanvel::window
