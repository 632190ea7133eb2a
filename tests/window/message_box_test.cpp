// SPDX-License-Identifier: MIT
// The program's message box as the user sees it: the prompt starts at the
// box's margin, where a box without an icon starts its text, and takes one
// line. The test runs at scale 1 and at scale 2, where Qt's own layout would
// wrap the longest prompt. And as a screen reader finds it: an alert whose
// prompt is text, not a control that takes the focus.

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <functional>

#include "tests/window/adder_window_testing.h"
#include "window/message_box.h"

namespace {

struct PromptLayout {
    int boxMargin = -1;     // the layout's left margin
    int firstInk = -1;      // the leftmost column the prompt's text is drawn in
    int promptHeight = -1;  // the height the prompt takes
    int lineHeight = -1;    // the height of one line of its text
};

// The leftmost column of rect with a pixel darker than the box's background.
int leftmostInk(const QImage& image, const QRect& rect) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 128) {
                return x;
            }
        }
    }
    return -1;
}

// Measures the box that is up, then dismisses it.
void measureAndDismiss(PromptLayout& measured) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        QTimer::singleShot(10, [&measured] { measureAndDismiss(measured); });
        return;
    }
    const auto* prompt = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (prompt != nullptr) {
        const QImage image = box->grab().toImage();
        const qreal scale = image.devicePixelRatio();
        const QRect promptPixels(prompt->geometry().topLeft() * scale,
                                 prompt->geometry().size() * scale);
        measured.boxMargin = box->layout()->contentsMargins().left();
        measured.firstInk = qRound(leftmostInk(image, promptPixels) / scale);
        measured.promptHeight = prompt->height();
        measured.lineHeight = prompt->fontMetrics().lineSpacing();
    }
    QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
}

// Runs read on the box once it is up, then dismisses it.
void readAndDismiss(const std::function<void(QMessageBox&)>& read) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        QTimer::singleShot(10, [read] { readAndDismiss(read); });
        return;
    }
    read(*box);
    QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
}

struct PromptFace {
    QAccessible::Role boxRole = QAccessible::NoRole;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    bool focusable = true;
};

// What a screen reader finds of the box and its prompt.
PromptFace readPromptFace(QMessageBox& box) {
    PromptFace face;
    face.boxRole = QAccessible::queryAccessibleInterface(&box)->role();
    auto* prompt = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (QAccessibleInterface* label = QAccessible::queryAccessibleInterface(prompt)) {
        face.role = label->role();
        face.name = label->text(QAccessible::Name);
        face.focusable = label->state().focusable;
    }
    return face;
}

// A style that lets the mouse alone select a box's text, unlike Fusion.
class MouseSelectsStyle final : public QProxyStyle {
public:
    MouseSelectsStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_MessageBox_TextInteractionFlags) {
            return Qt::TextSelectableByMouse;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

class MessageBoxTest final : public QObject {
    Q_OBJECT

private slots:
    void promptStartsAtTheMarginOnOneLine_data() {
        namespace prompts = quanvel::testing::prompts;
        QTest::addColumn<QString>("prompt");
        QTest::newRow("not numeric") << prompts::notNumeric1();
        QTest::newRow("operand overflow") << prompts::overflow1();
        QTest::newRow("sum overflow") << prompts::sumOverflow();
    }

    void promptStartsAtTheMarginOnOneLine() {
        QFETCH(QString, prompt);
        PromptLayout measured;
        QTimer::singleShot(0, [&measured] { measureAndDismiss(measured); });
        quanvel::window::showMessage(nullptr, prompt);
        QVERIFY2(measured.firstInk >= 0, "no prompt drawn");
        // A glyph's side bearing puts its ink a pixel or two past the margin;
        // Qt's icon column put it 15 pixels further.
        QVERIFY2(measured.firstInk - measured.boxMargin <= 3,
                 qPrintable(QStringLiteral("the prompt starts %1 px in, the margin is %2 px")
                                .arg(measured.firstInk)
                                .arg(measured.boxMargin)));
        QVERIFY2(measured.promptHeight < 2 * measured.lineHeight,
                 qPrintable(QStringLiteral("the prompt takes %1 px, a line %2 px")
                                .arg(measured.promptHeight)
                                .arg(measured.lineHeight)));
    }

    // Orca reads an alert's text from the labels in it that take no focus:
    // a prompt that the mouse can select, and so can focus, went unsaid.
    void promptIsTheAlertsText_data() {
        QTest::addColumn<bool>("restyled");
        QTest::newRow("as shown") << false;
        QTest::newRow("after a style change while it is up") << true;
    }

    void promptIsTheAlertsText() {
        QFETCH(bool, restyled);
        const QString prompt = quanvel::testing::prompts::notNumeric1();
        MouseSelectsStyle style;
        PromptFace face;
        QTimer::singleShot(0, [&] {
            readAndDismiss([&](QMessageBox& box) {
                if (restyled) {
                    box.setStyle(&style);
                }
                face = readPromptFace(box);
            });
        });
        quanvel::window::showMessage(nullptr, prompt);
        QCOMPARE(face.boxRole, QAccessible::AlertMessage);
        QCOMPARE(face.role, QAccessible::StaticText);
        QCOMPARE(face.name, prompt);
        QVERIFY2(!face.focusable, "the prompt is reported as focusable");
    }
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
