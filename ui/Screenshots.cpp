// Renders the window once per tab into PNG files, for the README: quarnel-screenshots FOLDER.
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabBar>

#include "platform/Program.h"
#include "ui/MainWindow.h"

// Exits with 2 on a wrong argument count and with 1 when the folder, the tab strip or a picture
// fails, so pictures saved before a failure stay on disk.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: quarnel-screenshots FOLDER\n");
        return 2;
    }
    const QDir folder(arguments[1]);
    // Makes the folder itself along with missing parents, and succeeds when it already exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(arguments[1]));
        return 1;
    }
    ui::useWindowStyle();
    ui::MainWindow window(platform::programFolder());
    window.show();
    // Indexed by tab number, so the order here must follow the tabs, and the loop bound of 3 must
    // match.
    const char* const names[] = {"circuits-bin-composer.png", "img-extractor.png",
                                 "img-composer.png"};
    auto* tabs = window.findChild<QTabBar*>(QStringLiteral("Tab_Control_Tabs"));
    if (!tabs) {
        std::fprintf(stderr, "the window has no tab strip\n");
        return 1;
    }
    for (int tab = 0; tab < 3; ++tab) {
        tabs->setCurrentIndex(tab);
        // Lets the events queued by the tab switch run before the window is grabbed.
        QApplication::processEvents();
        const QString path = folder.filePath(QString::fromLatin1(names[tab]));
        if (!window.grab().save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
