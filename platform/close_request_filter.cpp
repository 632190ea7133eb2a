// SPDX-License-Identifier: MIT
#include "platform/close_request_filter.h"

#include <qpa/qwindowsysteminterface_p.h>

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/window_system_hooks.h"

namespace quanvel::platform {
namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// A child of the window, so that the filter is removed with the window.
class CloseRequestFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    CloseRequestFilter(QWidget& window, xcb_atom_t protocols, xcb_atom_t deleteWindow)
        : QObject(&window),
          window(window),
          protocolsAtom(protocols),
          deleteWindowAtom(deleteWindow) {
        qApp->installNativeEventFilter(this);
    }
    ~CloseRequestFilter() override { qApp->removeNativeEventFilter(this); }

    CloseRequestFilter(const CloseRequestFilter&) = delete;
    CloseRequestFilter& operator=(const CloseRequestFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message,
                           qintptr* /*result*/) override {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
            return false;
        }
        const auto* request = static_cast<const xcb_client_message_event_t*>(message);
        const bool isCloseRequest = request->format == 32 && request->type == protocolsAtom &&
                                    request->data.data32[0] == deleteWindowAtom;
        if (!isCloseRequest || request->window != window.winId() ||
            QApplication::activeModalWidget() == nullptr) {
            return false;
        }
        // Every event loop ends, the box's included; the command that showed
        // the box then returns and the program ends as if the window had
        // closed.
        QCoreApplication::exit(0);
        return true;
    }

private:
    const QWidget& window;
    xcb_atom_t protocolsAtom;
    xcb_atom_t deleteWindowAtom;
};

// The window's close button drawn by the program (drawn_frames.h) closes the
// window directly, past the modal block: while a box is up that ends the
// program too, instead of leaving the box alone on screen.
class CloseWhileBoxUp final : public QObject {
public:
    explicit CloseWhileBoxUp(QWidget& window) : QObject(&window), window(window) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window || event->type() != QEvent::Close) {
            return false;
        }
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == &window) {
            return false;
        }
        event->ignore();
        QCoreApplication::exit(0);
        return true;
    }

private:
    const QWidget& window;
};

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
// The compositor's close of the window, as the window-system interface
// carries it to Qt, while a box is up.
bool isCloseBehindBox(const WindowSystemEvent& event, const QWidget& window) {
    if (event.type != QWindowSystemInterfacePrivate::Close) {
        return false;
    }
    const auto& close = static_cast<const QWindowSystemInterfacePrivate::CloseEvent&>(event);
    const QWidget* modal = QApplication::activeModalWidget();
    return close.window == window.windowHandle() && modal != nullptr && modal != &window;
}
#endif

}  // namespace

void watchCloseRequests(QWidget& window, [[maybe_unused]] WindowSystemHooks& hooks) {
    [[maybe_unused]] auto* watch = new CloseWhileBoxUp(window);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    hooks.add(*watch, [&window](WindowSystemEvent& event) {
        if (!isCloseBehindBox(event, window)) {
            return false;
        }
        QCoreApplication::exit(0);
        return true;
    });
#endif
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    const xcb_atom_t protocols = internAtom(x11->connection(), "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = internAtom(x11->connection(), "WM_DELETE_WINDOW");
    if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE) {
        return;
    }
    new CloseRequestFilter(window, protocols, deleteWindow);
}

}  // namespace quanvel::platform
