// SPDX-License-Identifier: MIT
#include "platform/drawn_frames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QWidget>
#include <QWindow>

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

void addTitleBar(QWidget& window) {
    const QList<QWidget*> clientChildren =
        window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    auto* bar = new DrawnTitleBar(window);
    const int barHeight = bar->height();
    if (window.layout() != nullptr) {
        QMargins margins = window.contentsMargins();
        margins.setTop(margins.top() + barHeight);
        window.setContentsMargins(margins);
    } else {
        for (QWidget* child : clientChildren) {
            if (!child->isWindow()) {
                child->move(child->x(), child->y() + barHeight);
            }
        }
        const QSize client = window.size();
        if (window.minimumSize() == window.maximumSize()) {
            window.setFixedSize(client.width(), client.height() + barHeight);
        } else {
            window.resize(client.width(), client.height() + barHeight);
        }
    }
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
    explicit DrawnFrames(WindowSystemHooks& hooks) {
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
                addTitleBar(*widget);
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
};

DrawnFramesScope::DrawnFramesScope(WindowSystemHooks& hooks) : frames(new DrawnFrames(hooks)) {}

DrawnFramesScope::~DrawnFramesScope() { delete frames; }

}  // namespace quanvel::platform
