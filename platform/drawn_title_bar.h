// SPDX-License-Identifier: MIT
// The title bar the program draws on a top-level window where neither the
// compositor nor Qt draws a frame: the window's caption, and the desktop's
// buttons in the desktop's order and side (button_layout.h), of those the
// window has: minimise when its flags ask for one, close always. Dimmed
// while the window is inactive. Dragging the bar moves the window through
// the compositor. It offers no maximize and does nothing on a double click:
// the program's windows have a fixed size. Its colours come from the
// window's palette whenever that changes, with every caption at 4.5:1 or
// more (7:1 on a high-contrast palette), and it grows with its font, which
// follows the desktop's text size.
//
// A screen reader finds it as a panel of the window named "Barra de título",
// holding the caption as a label and the buttons, named
// "Minimizar" and "Cerrar"; the buttons take no keyboard focus, as a window
// manager's frame takes none. It does not place itself: drawn_frames.h puts
// it above the window's client area.
#pragma once

#include <QWidget>

#include "platform/button_layout.h"

class QAbstractButton;
class QLabel;

namespace quanvel::platform {

class DrawnTitleBar final : public QWidget {
    Q_OBJECT

public:
    // The height at the usual text size; larger text makes it taller.
    static constexpr int barHeight = 26;

    // A child of window.
    DrawnTitleBar(QWidget& window, const ButtonLayout& layout);

    // The button under point (in the bar's coordinates), or nullptr.
    [[nodiscard]] QAbstractButton* buttonAt(QPoint point) const;

    // Hands the window to the compositor to be moved with the pointer that is
    // down, as a window manager's frame does.
    void startMove() const;

signals:
    // The bar's height changed with its font, by delta pixels.
    void heightChanged(int delta);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The caption cut to the room it has, with an ellipsis.
    void showCaption();
    // The bar's shades and the glyphs' colour from the window's palette.
    void shade();
    void paintGlyphs();
    // Tall enough for the caption in the bar's font.
    [[nodiscard]] int heightForFont() const;

    QWidget& window;
    QLabel* caption;
};

// Lets a screen reader announce every DrawnTitleBar as a named panel.
void announceTitleBars();

}  // namespace quanvel::platform
