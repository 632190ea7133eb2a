// SPDX-License-Identifier: MIT
#include "app/spanish_qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace quanvel::app {
namespace {

// The few of Qt's texts that the program words itself. Qt asks the
// translator installed last first, and the next one when it gets an empty
// text, so everything else still comes from Qt's Spanish translation.
class ProgramWording final : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override {
        // The line edit's context menu entry that deletes the selection.
        // The access key E is free in that menu (Deshacer, Rehacer, Cortar,
        // Copiar, Pegar).
        if (qstrcmp(context, "QLineEdit") == 0 && qstrcmp(sourceText, "Delete") == 0) {
            return QStringLiteral("&Eliminar");
        }
        return {};
    }
};

}  // namespace

bool installSpanishQtTexts(QCoreApplication& application) {
    // Owned by the application, so they live exactly as long as they are used.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_es"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator) &&
           QCoreApplication::installTranslator(new ProgramWording(&application));
}

}  // namespace quanvel::app
