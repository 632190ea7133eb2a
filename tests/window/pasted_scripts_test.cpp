// SPDX-License-Identifier: MIT
// Text beyond Latin, pasted into an operand box, is drawn with glyphs and not
// with boxes: the operand boxes ask for one face (font_faces.h), and the
// characters that face lacks must still come from other installed faces.
// It needs the CJK and emoji faces of scripts/debian-packages.txt.
//
// A character no face has is drawn as the face's empty box, the same box for
// every such character. So each pasted character's picture is compared with
// the picture of a character no face has. The emoji is not required in
// colour: Qt's fallback order puts DejaVu Sans, whose emoji are black, ahead
// of the colour emoji face, with or without the window's choice of faces.

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "tests/window/adder_window_testing.h"
#include "window/adder_window.h"
#include "window/application_setup.h"

using quanvel::testing::control;
using quanvel::window::AdderWindow;

namespace {

// A code point in the last private-use plane, which no installed face has.
const QString noFaceHasIt = QStringLiteral("\U0010FFFD");

// Replaces the box's text with a paste, as a user does with Ctrl+A, Ctrl+V,
// and moves the focus away so that no cursor is drawn.
QImage pastedPicture(QLineEdit& box, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::mouseClick(&box, Qt::LeftButton);
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Tab);
    return box.grab().toImage();
}

int differingPixels(const QImage& first, const QImage& second) {
    int count = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            count += first.pixel(x, y) != second.pixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

}  // namespace

class PastedScriptsTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quanvel::window::setUpApplication(); }

    void pastedCharactersAreDrawnWithGlyphs_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("Han ideograph") << QStringLiteral("\u6570");
        QTest::newRow("Han ideograph, another") << QStringLiteral("\u5B57");
        QTest::newRow("Hiragana") << QStringLiteral("\u304B");
        QTest::newRow("Hangul") << QStringLiteral("\uD55C");
        QTest::newRow("emoji") << QStringLiteral("\U0001F600");
    }

    void pastedCharactersAreDrawnWithGlyphs() {
        QFETCH(QString, text);
        AdderWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* txtOp1 = control<QLineEdit>(window, "txtOp1");

        const QImage empty = pastedPicture(*txtOp1, QString());
        const QImage missing = pastedPicture(*txtOp1, noFaceHasIt);
        const QImage drawn = pastedPicture(*txtOp1, text);
        QCOMPARE(txtOp1->text(), text);
        QVERIFY2(differingPixels(missing, empty) > 0, "the missing character drew no box");
        QVERIFY2(differingPixels(drawn, empty) > 0, "the pasted character drew nothing");
        const int unlikeTheBox = differingPixels(drawn, missing);
        QVERIFY2(unlikeTheBox > 20,
                 qPrintable(QStringLiteral("\"%1\" is drawn like a character no face has "
                                           "(%2 pixels differ): a box, not a glyph")
                                .arg(text)
                                .arg(unlikeTheBox)));
    }
};

QTEST_MAIN(PastedScriptsTest)
#include "pasted_scripts_test.moc"
