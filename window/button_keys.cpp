// SPDX-License-Identifier: MIT
#include "window/button_keys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

namespace quanvel::window {
namespace {

// A child of the button, so that it goes with it.
class AltSpaceFilter final : public QObject {
public:
    explicit AltSpaceFilter(QAbstractButton& button) : QObject(&button) {
        button.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
            return false;
        }
        const auto* key = static_cast<const QKeyEvent*>(event);
        return key->key() == Qt::Key_Space && key->modifiers().testFlag(Qt::AltModifier);
    }
};

}  // namespace

void ignoreAltSpace(QAbstractButton& button) { new AltSpaceFilter(button); }

}  // namespace quanvel::window
