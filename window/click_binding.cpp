// SPDX-License-Identifier: MIT
#include "window/click_binding.h"

#include <QAbstractButton>
#include <QObject>

#include "window/button_keys.h"

namespace quanvel::window {

void bindClick(QAbstractButton& button, std::function<void()> command,
               std::function<void()> onUnexpectedFailure) {
    ignoreAltSpace(button);
    QObject::connect(&button, &QAbstractButton::clicked, &button,
                     [command = std::move(command),
                      onUnexpectedFailure = std::move(onUnexpectedFailure)]() noexcept {
                         bool failed = false;
                         try {
                             command();
                         } catch (...) {
                             failed = true;
                         }
                         // The handler may show a modal box; it runs after the
                         // catch block so that no exception is in flight while a
                         // nested event loop runs.
                         if (failed) {
                             onUnexpectedFailure();
                         }
                     });
}

}  // namespace quanvel::window
