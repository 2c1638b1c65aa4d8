// The reference for the program's memory before any capture: a bare Qt Widgets window of the
// bar's size, doing nothing.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(840, 186);
    window.show();
    return QApplication::exec();
}
