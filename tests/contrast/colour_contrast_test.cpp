// SPDX-License-Identifier: MIT
// WCAG 2's contrast, against the figures WCAG itself gives, and the nearest
// colour that reaches a contrast.

#include <QColor>
#include <QTest>

#include "contrast/colour_contrast.h"

using quanvel::contrast::contrastRatio;
using quanvel::contrast::readableOn;

class ColourContrastTest final : public QObject {
    Q_OBJECT

private slots:
    void ratio_data() {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("same") << QColor(120, 30, 200) << QColor(120, 30, 200) << 1.0;
        // The grey that just reaches 4.5:1 on white.
        QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
        // Qt's greyed text on Fusion's window, as Debian 12 draws it.
        QTest::newRow("greyed sum") << QColor(171, 171, 171) << QColor(239, 239, 239) << 2.0;
    }

    void ratio() {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(contrastRatio(first, second) - ratio) < 0.01,
                 qPrintable(QString::number(contrastRatio(first, second))));
    }

    void readableKeepsWhatAlreadyReads() {
        const QColor grey(0x60, 0x60, 0x60);
        QCOMPARE(readableOn(Qt::white, grey, Qt::black, 4.5), grey);
    }

    void readableMovesNoFurtherThanNeeded() {
        const QColor found =
            readableOn(QColor(239, 239, 239), QColor(171, 171, 171), Qt::black, 4.5);
        QVERIFY(contrastRatio(found, QColor(239, 239, 239)) >= 4.5);
        const QColor lighter(found.red() + 2, found.green() + 2, found.blue() + 2);
        QVERIFY2(contrastRatio(lighter, QColor(239, 239, 239)) < 4.5, "darker than it must be");
    }

    void readableStopsAtTheStrongest() {
        QCOMPARE(
            readableOn(QColor(128, 128, 128), QColor(130, 130, 130), QColor(140, 140, 140), 7.0),
            QColor(140, 140, 140));
    }
};

QTEST_MAIN(ColourContrastTest)
#include "colour_contrast_test.moc"
