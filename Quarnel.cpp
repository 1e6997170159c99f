// The program: one window, open until it is closed.
#include <QApplication>

#include "platform/FileSystem.h"
#include "platform/Program.h"
#include "ui/MainWindow.h"

int main(int argc, char** argv) {
    // Ended by a signal in the middle of a write, the program leaves no temporary file behind.
    platform::Remove_Temporary_Files_On_Signals();
    QApplication application(argc, argv);
    ui::Use_Window_Style();
    ui::MainWindow window(platform::Program_Folder());
    window.show();
    return application.exec();
}
