// SPDX-License-Identifier: MIT
// The title bar the program draws on a top-level window where neither the
// compositor nor Qt draws a frame: the window's caption, a minimise button
// when the window's flags ask for one, and a close button; dimmed while the
// window is inactive. Dragging the bar
// moves the window through the compositor. It offers no maximize and does
// nothing on a double click: the program's windows have a fixed size.
//
// Its buttons are named for a screen reader ("Minimizar", "Cerrar") and take
// no keyboard focus, as a window manager's frame takes none. It does not
// place itself: drawn_frames.h puts it above the window's client area.
#pragma once

#include <QWidget>

class QAbstractButton;

namespace quanvel::platform {

class DrawnTitleBar final : public QWidget {
    Q_OBJECT

public:
    // A child of window, as wide as it, kept so when the window resizes.
    explicit DrawnTitleBar(QWidget& window);

    // The button under point (in the bar's coordinates), or nullptr.
    [[nodiscard]] QAbstractButton* buttonAt(QPoint point) const;

    // Hands the window to the compositor to be moved with the pointer that is
    // down, as a window manager's frame does.
    void startMove() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QWidget& window;
};

}  // namespace quanvel::platform
