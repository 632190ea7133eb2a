// SPDX-License-Identifier: MIT
// An operand box as a screen reader reads it: every text query, at the start,
// in the middle and at the end of the text, answered with the box's own text.

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <utility>

#include "tests/window/adder_window_testing.h"
#include "window/adder_window.h"
#include "window/application_setup.h"

using quanvel::testing::control;
using quanvel::window::AdderWindow;

namespace {

// Which of the three text queries textItemsAreTheBoxsOwn makes for a row: textBeforeOffset,
// textAtOffset or textAfterOffset.
enum class Place { before, at, after };

// Every test reaches the box's text through the reference returned here. qFatal aborts the run
// instead of failing one row, because each later query would go through a null interface.
QAccessibleTextInterface& textOf(QLineEdit* box) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    if (accessible == nullptr || accessible->textInterface() == nullptr) {
        qFatal("the operand box has no accessible text");
    }
    return *accessible->textInterface();
}

// U+2212, the minus sign, and U+1D7D8, a digit outside the Basic Multilingual
// Plane that UTF-16 writes as two code units.
const QString minusSign = QStringLiteral("\u2212");
// fromUcs4 builds the string from one UTF-32 code point, so the QString holds two UTF-16 units.
// That is why the "outside the BMP" rows count four offsets for three characters.
const QString wideDigit = QString::fromUcs4(U"\U0001D7D8");

}  // namespace

// Registering both types as metatypes lets QTest::addColumn and QFETCH carry them as column
// values.
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

class OperandBoxTest final : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test function, so every AdderWindow below is built after the
    // application is set up.
    void initTestCase() { quanvel::window::setUpApplication(); }

    // Each row gives the box's text, an offset, a boundary kind and the query to make, then the
    // expected item with its start and end. Rows that expect nothing give an empty string and -1
    // for both bounds.
    void textItemsAreTheBoxsOwn_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QAccessible::TextBoundaryType>("kind");
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        constexpr auto character = QAccessible::CharBoundary;
        constexpr auto word = QAccessible::WordBoundary;
        constexpr auto sentence = QAccessible::SentenceBoundary;
        constexpr auto paragraph = QAccessible::ParagraphBoundary;
        constexpr auto line = QAccessible::LineBoundary;
        constexpr auto whole = QAccessible::NoBoundary;
        // Offsets count UTF-16 units: "40000" has 5, negative has 6 (one for U+2212 plus five
        // digits), and wide has 4 ("7", two units, "8").
        const QString number = QStringLiteral("40000");
        const QString negative = minusSign + QStringLiteral("32768");
        const QString wide = QStringLiteral("7") + wideDigit + QStringLiteral("8");
        const QString none;
        // clang-format off
        // ASCII.
        QTest::newRow("40000: character at the start") << number << 0 << character << Place::at << "4" << 0 << 1;
        // The character at offset 2 is the first "0", spanning 2–3, so each character's end is its
        // start plus one here.
        QTest::newRow("40000: character in the middle") << number << 2 << character << Place::at << "0" << 2 << 3;
        // Offset 5 equals the length and lies after the last character, so the at-query finds
        // nothing. The before-query on the next row still returns the last "0" at 4–5.
        QTest::newRow("40000: no character at the end") << number << 5 << character << Place::at << none << -1 << -1;
        QTest::newRow("40000: character before the end") << number << 5 << character << Place::before << "0" << 4 << 5;
        QTest::newRow("40000: character after the start") << number << 0 << character << Place::after << "0" << 1 << 2;
        QTest::newRow("40000: nothing before the start") << number << 0 << character << Place::before << none << -1 << -1;
        // A run of digits is a single word, so offsets 0, 2 and 5 all return the whole number at
        // 0–5. After offset 2 there is no further word.
        QTest::newRow("40000: word at the start") << number << 0 << word << Place::at << number << 0 << 5;
        QTest::newRow("40000: word in the middle") << number << 2 << word << Place::at << number << 0 << 5;
        QTest::newRow("40000: word at the end") << number << 5 << word << Place::at << number << 0 << 5;
        QTest::newRow("40000: no word after the only one") << number << 2 << word << Place::after << none << -1 << -1;
        QTest::newRow("40000: sentence at the end") << number << 5 << sentence << Place::at << number << 0 << 5;
        QTest::newRow("40000: line at the start") << number << 0 << line << Place::at << number << 0 << 5;
        QTest::newRow("40000: line in the middle") << number << 2 << line << Place::at << number << 0 << 5;
        QTest::newRow("40000: line at the end") << number << 5 << line << Place::at << number << 0 << 5;
        // Offsets -1 and -2 must give the same whole line as offset 5. Per the later test's
        // comment, -2 is the line at the caret, and the caret sits at the end after setText.
        QTest::newRow("40000: line at the end, named -1") << number << -1 << line << Place::at << number << 0 << 5;
        QTest::newRow("40000: line at the caret, at the end") << number << -2 << line << Place::at << number << 0 << 5;
        QTest::newRow("40000: no line before the only one") << number << 5 << line << Place::before << none << -1 << -1;
        QTest::newRow("40000: no line after the only one") << number << 0 << line << Place::after << none << -1 << -1;
        QTest::newRow("40000: paragraph at the end") << number << 5 << paragraph << Place::at << number << 0 << 5;
        QTest::newRow("40000: the whole text") << number << 3 << whole << Place::at << number << 0 << 5;
        // Offset 6 is one past the end of a five-unit text, so even the line query returns
        // nothing.
        QTest::newRow("40000: nothing past the end") << number << 6 << line << Place::at << none << -1 << -1;
        // The minus sign, U+2212, is a word of its own before the digits.
        QTest::newRow("minus sign: character at the start") << negative << 0 << character << Place::at << minusSign << 0 << 1;
        // U+2212 is not a digit, so word boundaries split it from "32768". Offset 0 yields the
        // sign at 0–1, while offsets 3 and 6 yield the digits at 1–6.
        QTest::newRow("minus sign: word at the start") << negative << 0 << word << Place::at << minusSign << 0 << 1;
        QTest::newRow("minus sign: word in the middle") << negative << 3 << word << Place::at << "32768" << 1 << 6;
        QTest::newRow("minus sign: word at the end") << negative << 6 << word << Place::at << "32768" << 1 << 6;
        // At offset 6 the current word is the digits at 1–6, so the word before it is the sign at
        // 0–1. After offset 0 the next word is the digits.
        QTest::newRow("minus sign: word before the end") << negative << 6 << word << Place::before << minusSign << 0 << 1;
        QTest::newRow("minus sign: word after the start") << negative << 0 << word << Place::after << "32768" << 1 << 6;
        // Sentence and line ignore that split and cover all six units, 0–6.
        QTest::newRow("minus sign: sentence in the middle") << negative << 3 << sentence << Place::at << negative << 0 << 6;
        QTest::newRow("minus sign: line at the start") << negative << 0 << line << Place::at << negative << 0 << 6;
        QTest::newRow("minus sign: line at the end") << negative << 6 << line << Place::at << negative << 0 << 6;
        // A character outside the BMP takes two offsets and comes whole.
        QTest::newRow("outside the BMP: character at its first half") << wide << 1 << character << Place::at << wideDigit << 1 << 3;
        // Offsets 1 and 2 both fall inside the surrogate pair. Either one must return the pair
        // whole, spanning 1–3, never a lone half.
        QTest::newRow("outside the BMP: character at its second half") << wide << 2 << character << Place::at << wideDigit << 1 << 3;
        QTest::newRow("outside the BMP: character after it") << wide << 3 << character << Place::at << "8" << 3 << 4;
        // Stepping back from offset 3 or forward from offset 0 must also land on the whole pair at
        // 1–3.
        QTest::newRow("outside the BMP: character before the last") << wide << 3 << character << Place::before << wideDigit << 1 << 3;
        QTest::newRow("outside the BMP: character after the first") << wide << 0 << character << Place::after << wideDigit << 1 << 3;
        // The wide digit joins "7" and "8" in one word, so the word covers all four units, 0–4.
        QTest::newRow("outside the BMP: word in the middle") << wide << 2 << word << Place::at << wide << 0 << 4;
        QTest::newRow("outside the BMP: sentence at the end") << wide << 4 << sentence << Place::at << wide << 0 << 4;
        QTest::newRow("outside the BMP: line at the end") << wide << 4 << line << Place::at << wide << 0 << 4;
        // An empty box has no items at all.
        QTest::newRow("empty: no character") << none << 0 << character << Place::at << none << -1 << -1;
        // With no text, every kind returns nothing with -1 bounds, including the caret offset -2
        // and a before-query.
        QTest::newRow("empty: no word") << none << 0 << word << Place::at << none << -1 << -1;
        QTest::newRow("empty: no sentence") << none << 0 << sentence << Place::at << none << -1 << -1;
        QTest::newRow("empty: no line") << none << 0 << line << Place::at << none << -1 << -1;
        QTest::newRow("empty: no line at the caret") << none << -2 << line << Place::at << none << -1 << -1;
        QTest::newRow("empty: no character before") << none << 0 << character << Place::before << none << -1 << -1;
        // clang-format on
    }

    // Each row builds a fresh window, so the box's text and caret come only from this row's
    // setText.
    void textItemsAreTheBoxsOwn() {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(QAccessible::TextBoundaryType, kind);
        QFETCH(Place, place);
        QFETCH(QString, item);
        QFETCH(int, start);
        QFETCH(int, end);
        AdderWindow window;
        auto* box = control<QLineEdit>(window, "txtOp1");
        box->setText(text);
        QAccessibleTextInterface& accessibleText = textOf(box);
        // The value -3 differs from every expected bound in the table. A query that never writes
        // foundStart or foundEnd therefore fails the comparison instead of passing by chance.
        int foundStart = -3;
        int foundEnd = -3;
        QString found;
        switch (place) {
            case Place::before:
                found = accessibleText.textBeforeOffset(offset, kind, &foundStart, &foundEnd);
                break;
            case Place::at:
                found = accessibleText.textAtOffset(offset, kind, &foundStart, &foundEnd);
                break;
            case Place::after:
                found = accessibleText.textAfterOffset(offset, kind, &foundStart, &foundEnd);
                break;
        }
        QCOMPARE(found, item);
        QCOMPARE(foundStart, start);
        QCOMPARE(foundEnd, end);
    }

    // Rows cover digits, a hyphen-minus, letters, a single character, the minus sign, a leading
    // surrogate pair, and a text longer than the box is wide.
    void theLineIsTheWholeTextWhereverTheCaretIs_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("40000") << QStringLiteral("40000");
        QTest::newRow("-32768") << QStringLiteral("-32768");
        QTest::newRow("abc") << QStringLiteral("abc");
        QTest::newRow("one digit") << QStringLiteral("1");
        QTest::newRow("minus sign") << minusSign + QStringLiteral("5");
        QTest::newRow("outside the BMP") << wideDigit + QStringLiteral("12");
        QTest::newRow("longer than the box") << QStringLiteral("123456789012345678901234567890");
    }

    // What Orca speaks as the line of a box it comes back to: the line at the
    // caret, and the text attribute runs that it splits the line by.
    void theLineIsTheWholeTextWhereverTheCaretIs() {
        QFETCH(QString, text);
        AdderWindow window;
        auto* box = control<QLineEdit>(window, "txtOp1");
        box->setText(text);
        QAccessibleTextInterface& accessibleText = textOf(box);
        // characterCount counts UTF-16 units, so the "outside the BMP" row expects 4 for three
        // characters.
        const auto length = static_cast<int>(text.size());
        QCOMPARE(accessibleText.characterCount(), length);
        // The caret visits every offset from before the first unit to after the last, e.g. 0
        // through 5 for "40000", six positions in all.
        for (int caret = 0; caret <= length; ++caret) {
            box->setCursorPosition(caret);
            const QByteArray where = "caret at " + QByteArray::number(caret);
            // The accessible caret must follow the widget's caret before the line at the caret
            // (-2) means anything.
            QCOMPARE(accessibleText.cursorPosition(), caret);
            int start = -3;
            int end = -3;
            QVERIFY2(
                accessibleText.textAtOffset(-2, QAccessible::LineBoundary, &start, &end) == text,
                where);
            QVERIFY2(start == 0 && end == length, where);
            // An empty attribute list whose run spans 0 to length means one run exactly the size
            // of the line, which the second message names as the failure.
            QVERIFY2(accessibleText.attributes(caret, &start, &end).isEmpty(), where);
            QVERIFY2(start == 0 && end == length, where + ": the attribute run is not the line");
        }
    }

    // selectAll must show as one selection at 0–5. setSelection(0, 1, 3) takes units 1 and 2, the
    // "00" of "40000", because the end is exclusive. After removeSelection, none is left, and
    // setCursorPosition(2) must move the widget's own caret.
    void selectionAndCaretAreTheBoxs() {
        AdderWindow window;
        auto* box = control<QLineEdit>(window, "txtOp1");
        box->setText(QStringLiteral("40000"));
        QAccessibleTextInterface& accessibleText = textOf(box);
        box->selectAll();
        QCOMPARE(accessibleText.selectionCount(), 1);
        int start = -3;
        int end = -3;
        accessibleText.selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, 5));
        accessibleText.setSelection(0, 1, 3);
        QCOMPARE(box->selectedText(), QStringLiteral("00"));
        accessibleText.removeSelection(0);
        QCOMPARE(accessibleText.selectionCount(), 0);
        accessibleText.setCursorPosition(2);
        QCOMPARE(box->cursorPosition(), 2);
    }

    // The three edits through the editable interface must each reach the widget's undo history, so
    // three undos restore "40000".
    void editingThroughTheScreenReaderCanBeUndone() {
        AdderWindow window;
        auto* box = control<QLineEdit>(window, "txtOp1");
        box->setText(QStringLiteral("40000"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
        QVERIFY2(editable != nullptr, "the operand box is not editable text");
        // replaceText(1, 3, "7") swaps units 1–2 ("00") for "7", turning "40000" into "4700".
        editable->replaceText(1, 3, QStringLiteral("7"));
        QCOMPARE(box->text(), QStringLiteral("4700"));
        // Inserting U+2212 at 0 adds one unit, and deleteText(0, 1) removes exactly that unit
        // again.
        editable->insertText(0, minusSign);
        QCOMPARE(box->text(), minusSign + QStringLiteral("4700"));
        editable->deleteText(0, 1);
        QCOMPARE(box->text(), QStringLiteral("4700"));
        box->undo();
        box->undo();
        box->undo();
        QCOMPARE(box->text(), QStringLiteral("40000"));
    }

    // Orca takes a box for one to type in by its role and states. (The events
    // that Qt sends while the user types reach a screen reader only through a
    // real accessibility bus; the screen-reader test hears them.)
    void theBoxIsFocusableEditableText() {
        // The window is shown and waited on until active, because state.focused can hold only for
        // a box in an active window that has taken the focus.
        AdderWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* box = control<QLineEdit>(window, "txtOp1");
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Operando 1"));
        const QAccessible::State state = accessible->state();
        QVERIFY(state.editable);
        QVERIFY(state.focusable);
        QVERIFY(state.focused);
        QVERIFY(!state.readOnly);
    }

    // The result box is read by the same rule: its word and line at the end
    // are the whole sum, and its one attribute run covers it.
    void theResultBoxReadsItsItemsAlike() {
        // This window is not shown, so only the text queries are checked, not focus. Offset 5 is
        // the end of "40000".
        AdderWindow window;
        auto* box = control<QLineEdit>(window, "txtRes");
        box->setText(QStringLiteral("40000"));
        QAccessibleTextInterface& accessibleText = textOf(box);
        int start = -3;
        int end = -3;
        // The same query at the end with WordBoundary and LineBoundary must give the whole sum at
        // 0–5.
        for (const auto kind : {QAccessible::WordBoundary, QAccessible::LineBoundary}) {
            QCOMPARE(accessibleText.textAtOffset(5, kind, &start, &end), QStringLiteral("40000"));
            QCOMPARE(std::pair(start, end), std::pair(0, 5));
        }
        // The returned attributes are ignored; only the bounds of the run are compared.
        accessibleText.attributes(5, &start, &end);
        QVERIFY2(std::pair(start, end) == std::pair(0, 5),
                 qPrintable(QStringLiteral("attribute run %1-%2").arg(start).arg(end)));
    }
};

// QTEST_MAIN supplies main and the application object that the widgets need. The .moc include
// compiles the Q_OBJECT class declared in this .cpp file.
QTEST_MAIN(OperandBoxTest)
#include "operand_box_test.moc"
