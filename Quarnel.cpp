// The program: one window, open until it is closed.
#include <QApplication>

#include "ui/Main.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ui::Use_Window_Style();
    ui::TQuarnel_Composer window;
    window.show();
    return application.exec();
}
