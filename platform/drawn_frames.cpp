// SPDX-License-Identifier: MIT
#include "platform/drawn_frames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMargins>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <utility>

#include "platform/drawn_title_bar.h"
#include "platform/window_system_hooks.h"

namespace quanvel::platform {
namespace {

DrawnTitleBar* titleBarOf(const QWidget& window) {
    return window.findChild<DrawnTitleBar*>(QString(), Qt::FindDirectChildrenOnly);
}

bool wantsFrame(const QWidget& widget) {
    const Qt::WindowType type = widget.windowType();
    return widget.isWindow() && (type == Qt::Window || type == Qt::Dialog) &&
           !widget.windowFlags().testFlag(Qt::FramelessWindowHint) && titleBarOf(widget) == nullptr;
}

// Reserves frame around the client area as the window's contents margins,
// inside which the window lays itself out (its layout, or by hand inside
// contentsRect()) and around which it sizes itself: nothing of the
// window's own is moved from outside.
void reserve(QWidget& window, const QMargins& frame) {
    window.setContentsMargins(window.contentsMargins() + frame);
}

// The frame's edge, in device-independent pixels: a line around the whole
// window, so that where windows overlap their bars do not run together.
constexpr int edgeWidth = 1;

// Draws the edge on the window, under its children, and keeps the bar
// across the window's top inside it. An object, not a widget, so that a
// screen reader finds nothing of the edge in the window.
class FrameEdge final : public QObject {
public:
    FrameEdge(QWidget& window, DrawnTitleBar& bar) : QObject(&window), window(window), bar(bar) {
        place();
        window.installEventFilter(this);
        connect(&bar, &DrawnTitleBar::heightChanged, this, &FrameEdge::makeRoom);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window && event->type() == QEvent::Resize) {
            place();
        } else if (watched == &window && event->type() == QEvent::Paint) {
            QPainter painter(&window);
            painter.setPen(QPen(window.palette().color(QPalette::Dark), edgeWidth));
            painter.setBrush(Qt::NoBrush);
            const qreal half = edgeWidth / 2.0;
            painter.drawRect(QRectF(window.rect()).adjusted(half, half, -half, -half));
        }
        return false;
    }

private:
    void place() {
        bar.setGeometry(edgeWidth, edgeWidth, window.width() - 2 * edgeWidth, bar.height());
    }

    // The bar grew or shrank with the text: so does the room above the
    // client area.
    void makeRoom(int delta) {
        reserve(window, QMargins(0, delta, 0, 0));
        place();
    }

    QWidget& window;
    DrawnTitleBar& bar;
};

void addFrame(QWidget& window, const ButtonLayout& layout) {
    auto* bar = new DrawnTitleBar(window, layout);
    reserve(window, QMargins(edgeWidth, edgeWidth + bar->height(), edgeWidth, edgeWidth));
    new FrameEdge(window, *bar);
    bar->raise();
    bar->show();
}

QWidget* topLevelWidgetOf(const QWindow* window) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window) {
            return widget;
        }
    }
    return nullptr;
}

}  // namespace

class DrawnFrames final : public QObject {
public:
    DrawnFrames(WindowSystemHooks& hooks, ButtonLayout layout) : layout(std::move(layout)) {
        announceTitleBars();
        QCoreApplication::instance()->installEventFilter(this);
        hooks.add(*this, [](WindowSystemEvent& event) {
            return event.type == QWindowSystemInterfacePrivate::Mouse &&
                   actOnBlockedTitleBar(
                       static_cast<QWindowSystemInterfacePrivate::MouseEvent&>(event));
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (wantsFrame(*widget)) {
                addFrame(*widget, layout);
            }
        }
        return false;
    }

private:
    // A press on the bar of a window that the modal box blocks moves the
    // window, a release on one of its buttons clicks it. True when the event
    // was the bar's.
    static bool actOnBlockedTitleBar(const QWindowSystemInterfacePrivate::MouseEvent& event) {
        QWidget* widget = topLevelWidgetOf(event.window);
        QWidget* modal = QApplication::activeModalWidget();
        if (widget == nullptr || modal == nullptr || modal == widget) {
            return false;
        }
        DrawnTitleBar* bar = titleBarOf(*widget);
        if (bar == nullptr || !bar->geometry().contains(event.localPos.toPoint())) {
            return false;
        }
        if (event.button != Qt::LeftButton) {
            return true;
        }
        const QPoint onBar = bar->mapFromParent(event.localPos.toPoint());
        QAbstractButton* button = bar->buttonAt(onBar);
        if (event.buttonType == QEvent::MouseButtonPress && button == nullptr) {
            bar->startMove();
        } else if (event.buttonType == QEvent::MouseButtonRelease && button != nullptr) {
            button->click();
        }
        return true;
    }

    const ButtonLayout layout;
};

DrawnFramesScope::DrawnFramesScope(WindowSystemHooks& hooks, const ButtonLayout& layout)
    : frames(new DrawnFrames(hooks, layout)) {}

DrawnFramesScope::~DrawnFramesScope() { delete frames; }

}  // namespace quanvel::platform
