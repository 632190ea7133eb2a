// SPDX-License-Identifier: MIT
#include "app/spanish_qt_texts.h"

#include <QCoreApplication>
#include <QTranslator>

namespace quanvel::app {

bool installSpanishQtTexts(QCoreApplication& application) {
    // Owned by the application, so it lives exactly as long as it is used.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral(":/i18n/qtbase_es.qm"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace quanvel::app
