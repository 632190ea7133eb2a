// SPDX-License-Identifier: MIT
#include "platform/modal_keyboard.h"

#include <private/qguiapplication_p.h>

#include <QGuiApplication>
#include <QWindow>

#include "platform/window_system_hooks.h"

// Qt 6.8 marks a modal window to the compositor itself, through
// xdg_dialog_v1, which the mutter of each release with that Qt offers (48 on
// Debian 13, 50 on forky): gtk_shell1's mark is built for older Qt alone
// (platform/CMakeLists.txt builds its protocol for the same versions).
#define QUANVEL_MARKS_THROUGH_GTK_SHELL (QT_VERSION < QT_VERSION_CHECK(6, 8, 0))

#if QUANVEL_MARKS_THROUGH_GTK_SHELL
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QLatin1String>
#include <QWidget>
#include <cstring>
#include <functional>
#include <utility>

#include "gtk-shell-client-protocol.h"
#endif

namespace quanvel::platform {
#if QUANVEL_MARKS_THROUGH_GTK_SHELL
namespace {

void onGlobal(void* data, wl_registry* /*registry*/, uint32_t name, const char* interface,
              uint32_t /*version*/) {
    if (std::strcmp(interface, gtk_shell1_interface.name) == 0) {
        *static_cast<uint32_t*>(data) = name;
    }
}

void onGlobalRemove(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

constexpr wl_registry_listener registryListener{onGlobal, onGlobalRemove};

template <typename Resource>
Resource* nativeResource(const char* name, QWindow* window = nullptr) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (native == nullptr) {
        return nullptr;
    }
    void* resource = window == nullptr ? native->nativeResourceForIntegration(QByteArray(name))
                                       : native->nativeResourceForWindow(QByteArray(name), window);
    return static_cast<Resource*>(resource);
}

}  // namespace
#endif

// Where gtk_shell1 marks the modal window: the program's own event queue on
// Qt's Wayland connection, so that nothing of it is dispatched by Qt, and
// the gtk_shell1 it binds there.
class ModalKeyboard final : public QObject {
public:
    explicit ModalKeyboard(WindowSystemHooks& hooks) {
#if QUANVEL_MARKS_THROUGH_GTK_SHELL
        QCoreApplication::instance()->installEventFilter(this);
#endif
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &ModalKeyboard::handBackFocus);
        hooks.add(*this, [](WindowSystemEvent& event) {
            if (event.type == QWindowSystemInterfacePrivate::Key) {
                sendKeyToModalWindow(static_cast<QWindowSystemInterfacePrivate::KeyEvent&>(event));
            }
            return false;
        });
    }

#if QUANVEL_MARKS_THROUGH_GTK_SHELL
    ModalKeyboard(const ModalKeyboard&) = delete;
    ModalKeyboard& operator=(const ModalKeyboard&) = delete;

    ~ModalKeyboard() override {
        for (gtk_surface1* surface : std::as_const(marked)) {
            gtk_surface1_destroy(surface);
        }
        if (gtkShell != nullptr) {
            gtk_shell1_destroy(gtkShell);
        }
        if (queue != nullptr) {
            wl_display_flush(display);
            wl_event_queue_destroy(queue);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && widget->windowModality() == Qt::ApplicationModal) {
                watchFirstExpose(*widget);
            }
        }
        return false;
    }
#endif

private:
    // Where the compositor activates a window that the modal window blocks
    // and gives it the keyboard (KWin 5.27 on a click in its client area),
    // the keys would go to a window that takes none: the activation goes back
    // to the modal window, as Qt's X11 plugin does by itself.
    static void handBackFocus(QWindow* focus) {
        QWindow* modal = QGuiApplication::modalWindow();
        if (focus != nullptr && modal != nullptr && focus != modal && modal->isVisible()) {
            modal->requestActivate();
        }
    }

    // Where the compositor gives the keyboard to a window that the modal
    // window blocks and keeps it there (sway, which by default does not
    // honour the activation above), Qt's Wayland plugin (6.4, 6.8) hands
    // each key to that window and Qt drops it there: the key goes to the
    // modal window instead, so Return and Escape still answer the prompt.
    static void sendKeyToModalWindow(QWindowSystemInterfacePrivate::KeyEvent& key) {
        QWindow* blocking = nullptr;
        QWindow* target = key.window.data();
        if (target != nullptr &&
            QGuiApplicationPrivate::instance()->isWindowBlocked(target, &blocking) &&
            blocking != nullptr) {
            key.window = blocking;
        }
    }

#if QUANVEL_MARKS_THROUGH_GTK_SHELL

    // The toplevel exists, configured, when the first Expose arrives, and Qt
    // draws and commits the first buffer while handling it: the mark goes
    // out just before, so that the compositor has the box as a modal dialog
    // of its window from its first frame, and places it as one.
    void watchFirstExpose(QWidget& widget) {
        QWindow* window = widget.windowHandle();
        if (window == nullptr || marked.contains(window)) {
            return;
        }
        new ExposeWatch(*window, [this, window] { mark(*window); });
    }

    void mark(QWindow& window) {
        if (marked.contains(&window) || !compositorNeedsMark()) {
            return;
        }
        auto* surface = nativeResource<wl_surface>("surface", &window);
        if (surface == nullptr) {
            return;
        }
        gtk_surface1* dialog = gtk_shell1_get_gtk_surface(gtkShell, surface);
        gtk_surface1_set_modal(dialog);
        wl_display_flush(display);
        // What the compositor sent on this queue (gtk_shell1's capabilities,
        // the surfaces' configures) is of no use here: dropped.
        wl_display_dispatch_queue_pending(display, queue);
        marked.insert(&window, dialog);
        connect(&window, &QObject::destroyed, this, [this, key = &window] {
            if (gtk_surface1* gone = marked.take(key)) {
                gtk_surface1_destroy(gone);
            }
        });
    }

    // Asks the compositor for its globals once.
    bool compositorNeedsMark() {
        if (!asked) {
            asked = true;
            bindGtkShell();
        }
        return gtkShell != nullptr;
    }

    void bindGtkShell() {
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            return;
        }
        display = nativeResource<wl_display>("wl_display");
        if (display == nullptr) {
            return;
        }
        queue = wl_display_create_queue(display);
        auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
        wl_registry* registry = wl_display_get_registry(wrapper);
        wl_proxy_wrapper_destroy(wrapper);
        uint32_t gtkShellName = 0;
        wl_registry_add_listener(registry, &registryListener, &gtkShellName);
        wl_display_roundtrip_queue(display, queue);
        if (gtkShellName != 0) {
            gtkShell = static_cast<gtk_shell1*>(
                wl_registry_bind(registry, gtkShellName, &gtk_shell1_interface, 1));
        }
        wl_registry_destroy(registry);
    }

    // Calls back once, at the window's first Expose and before the window
    // handles it, then goes.
    class ExposeWatch final : public QObject {
    public:
        ExposeWatch(QWindow& window, std::function<void()> exposed)
            : QObject(&window), exposed(std::move(exposed)) {
            window.installEventFilter(this);
        }

        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
                exposed();
                deleteLater();
                watched->removeEventFilter(this);
            }
            return false;
        }

    private:
        std::function<void()> exposed;
    };

    bool asked = false;
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    gtk_shell1* gtkShell = nullptr;
    QHash<QWindow*, gtk_surface1*> marked;
#endif
};

ModalKeyboardScope::ModalKeyboardScope(WindowSystemHooks& hooks)
    : marks(std::make_unique<ModalKeyboard>(hooks)) {}

ModalKeyboardScope::~ModalKeyboardScope() = default;

}  // namespace quanvel::platform
