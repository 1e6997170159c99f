// The yardstick for the window's start-up: a bare Qt Widgets window with three empty tabs,
// started and shown the way the real window is, and nothing else.
#include <QApplication>
#include <QLabel>
#include <QTabWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QTabWidget window;
    window.setWindowTitle("Bare window");
    window.addTab(new QLabel("First"), "First");
    window.addTab(new QLabel("Second"), "Second");
    window.addTab(new QLabel("Third"), "Third");
    window.resize(480, 360);
    window.show();
    return application.exec();
}
