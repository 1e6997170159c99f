// The program: one window, open until it is closed.
#include <QApplication>

#include "platform/FileSystem.h"
#include "platform/Program.h"
#include "ui/MainWindow.h"

int main(int argc, char** argv) {
    // Ended by a signal in the middle of a write, the program leaves no temporary file behind.
    platform::removeTemporaryFilesOnSignals();
    QApplication application(argc, argv);
    ui::useWindowStyle();
    ui::MainWindow window(platform::programFolder());
    window.show();
    return application.exec();
}
