// SPDX-License-Identifier: MIT
// The floor for start-up with fonts: a Qt Widgets window of quanvel's size
// with one 12-point line edit in the application's default family. It pays
// for the font system as any window that shows a text box does, and nothing
// more; what quanvel takes beyond it is the program's own.

#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(258, 105);
    QLineEdit lineEdit(&window);
    QFont font = QApplication::font();
    font.setPointSize(12);
    lineEdit.setFont(font);
    lineEdit.setGeometry(16, 16, 57, 30);
    window.show();
    return QApplication::exec();
}
