// SPDX-License-Identifier: MIT
#include "platform/gtk_accessibility.h"

#include <QByteArray>
#include <QtGlobal>

namespace quanvel::platform {

void keepGtkOffTheAccessibilityBus() {
    // GTK 3 asks only whether the variable is set.
    qputenv("NO_AT_BRIDGE", QByteArrayLiteral("1"));
}

}  // namespace quanvel::platform
