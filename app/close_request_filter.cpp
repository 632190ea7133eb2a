// SPDX-License-Identifier: MIT
#include "app/close_request_filter.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quanvel::app {
namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

CloseRequestFilter::CloseRequestFilter(const QWidget& window) : window(window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    protocolsAtom = internAtom(x11->connection(), "WM_PROTOCOLS");
    deleteWindowAtom = internAtom(x11->connection(), "WM_DELETE_WINDOW");
    if (protocolsAtom == XCB_ATOM_NONE || deleteWindowAtom == XCB_ATOM_NONE) {
        return;
    }
    qApp->installNativeEventFilter(this);
    installed = true;
}

CloseRequestFilter::~CloseRequestFilter() {
    if (installed) {
        qApp->removeNativeEventFilter(this);
    }
}

bool CloseRequestFilter::nativeEventFilter(const QByteArray& eventType, void* message,
                                           qintptr* /*result*/) {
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
    // Every event loop ends, the box's included; the command that showed the
    // box then returns and the program ends as if the window had closed.
    QCoreApplication::exit(0);
    return true;
}

}  // namespace quanvel::app
