// SPDX-License-Identifier: MIT
// The one road from a Click to a command: it runs the command on every press,
// from the mouse and from the keyboard alike, and stops whatever a command
// throws before it reaches the event loop.

#include <QPushButton>
#include <QTest>
#include <new>
#include <stdexcept>

#include "window/click_binding.h"

using quanvel::window::bindClick;

Q_DECLARE_METATYPE(std::function<void()>)

class ClickBindingTest final : public QObject {
    Q_OBJECT

private slots:
    void runsTheCommandOnEveryPress() {
        QPushButton button(QStringLiteral("Sumar"));
        int runs = 0;
        int failures = 0;
        bindClick(
            button, [&] { ++runs; }, [&] { ++failures; });
        button.show();
        QVERIFY(QTest::qWaitForWindowActive(&button));
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(runs, 2);
        QCOMPARE(failures, 0);
    }

    // Alt+Space is the desktop's window menu; where it reaches the focused
    // button all the same (Weston), it presses nothing.
    void altSpaceIsNoClick() {
        QPushButton button(QStringLiteral("Sumar"));
        int runs = 0;
        bindClick(
            button, [&] { ++runs; }, [] {});
        button.show();
        QVERIFY(QTest::qWaitForWindowActive(&button));
        QTest::keyClick(&button, Qt::Key_Space, Qt::AltModifier);
        QCOMPARE(runs, 0);
        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(runs, 1);
    }

    void stopsWhatACommandThrows_data() {
        QTest::addColumn<std::function<void()>>("command");
        QTest::newRow("std::bad_alloc") << std::function<void()>([] { throw std::bad_alloc(); });
        QTest::newRow("std::runtime_error")
            << std::function<void()>([] { throw std::runtime_error("boom"); });
        QTest::newRow("not a std::exception") << std::function<void()>([] { throw 42; });
    }

    void stopsWhatACommandThrows() {
        QFETCH(std::function<void()>, command);
        QPushButton button(QStringLiteral("Sumar"));
        int failures = 0;
        bindClick(button, command, [&] { ++failures; });
        button.show();
        QVERIFY(QTest::qWaitForWindowActive(&button));
        // An exception that escaped would end the test run here.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(failures, 1);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(failures, 2);
    }
};

QTEST_MAIN(ClickBindingTest)
#include "click_binding_test.moc"
