// SPDX-License-Identifier: MIT
// Qt's own texts in the program, such as a text box's context menu, read in
// Spanish like the rest of it, with the entry that deletes the selection
// named apart from the Borrar button.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <memory>

#include "app/spanish_qt_texts.h"

class SpanishQtTextsTest final : public QObject {
    Q_OBJECT

private slots:
    void textBoxContextMenuIsSpanish() {
        QVERIFY2(quanvel::app::installSpanishQtTexts(*qApp),
                 "Qt's Spanish translation (qt6-translations-l10n) is missing");
        QLineEdit box;
        box.setText(QStringLiteral("12"));
        const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
        QStringList texts;
        const QList<QAction*> actions = menu->actions();
        for (const QAction* action : actions) {
            if (!action->isSeparator()) {
                texts.append(action->text());
            }
        }
        const QStringList spanish{
            QStringLiteral("&Deshacer\tControl+Z"),        QStringLiteral("&Rehacer\tControl+Y"),
            QStringLiteral("Cor&tar\tControl+X"),          QStringLiteral("&Copiar\tControl+C"),
            QStringLiteral("&Pegar\tControl+V"),           QStringLiteral("&Eliminar"),
            QStringLiteral("Seleccionar todo\tControl+A"),
        };
        QCOMPARE(texts, spanish);

        // No two entries answer to the same access key.
        QStringList accessKeys;
        for (const QString& text : texts) {
            const qsizetype mark = text.indexOf(u'&');
            if (mark >= 0) {
                const QString key = text.mid(mark + 1, 1).toLower();
                QVERIFY2(!accessKeys.contains(key), qPrintable(text));
                accessKeys.append(key);
            }
        }
    }
};

QTEST_MAIN(SpanishQtTextsTest)
#include "spanish_qt_texts_test.moc"
