// SPDX-License-Identifier: MIT
// The toolkit's own floor: a Qt Widgets program that shows an empty 258 x 105
// window and nothing else. What quanvel takes beyond this is the program's;
// what this takes beyond the bare Xlib window is Qt's.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(258, 105);
    window.show();
    return QApplication::exec();
}
