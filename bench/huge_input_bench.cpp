// SPDX-License-Identifier: MIT
// Times Sumar with a million-digit operand in the real window: from the click
// on "Sumar" to the message box being shown, measured in-process with
// QElapsedTimer. The text is set through the widget and painted before the
// click, so the time is the command's and the box's, not the text box's own
// layout of the pasted text. Prints the median of several runs in
// milliseconds.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "window/adder_window.h"
#include "window/application_setup.h"

namespace {

// Notes the moment a message box is shown and dismisses it once it is up.
class BoxClock final : public QObject {
public:
    explicit BoxClock(const QElapsedTimer& clock) : clock(clock) {}
    qint64 shownAt = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                shownAt = clock.elapsed();
                QTimer::singleShot(0, box, &QMessageBox::accept);
            }
        }
        return false;
    }

private:
    const QElapsedTimer& clock;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    quanvel::window::setUpApplication();
    quanvel::window::AdderWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    auto* txtOp1 = window.findChild<QLineEdit*>(QStringLiteral("txtOp1"));
    auto* cmdSum = window.findChild<QPushButton*>(QStringLiteral("cmdSum"));
    txtOp1->setText(QString(1'000'000, u'7'));
    QApplication::processEvents();

    std::vector<qint64> times;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer clock;
        BoxClock boxClock(clock);
        application.installEventFilter(&boxClock);
        clock.start();
        QTest::mouseClick(cmdSum, Qt::LeftButton);
        application.removeEventFilter(&boxClock);
        if (boxClock.shownAt < 0) {
            std::fprintf(stderr, "no message box came up\n");
            return 1;
        }
        times.push_back(boxClock.shownAt);
    }
    std::sort(times.begin(), times.end());
    std::printf("%lld\n", static_cast<long long>(times[times.size() / 2]));
    return 0;
}
