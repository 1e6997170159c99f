// main() for the window's test programs: a headless QApplication around GoogleTest.
#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform says so each time a window asks for something it cannot do; that is
// expected there and would bury the real messages.
void filterPlatformWarnings(QtMsgType type, const QMessageLogContext& context,
                            const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

// Qt wants a private runtime folder on Linux; a bare CI container has none. Windows has no such
// folder.
std::string makeRuntimeFolder() {
#ifdef _WIN32
    return {};
#else
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quarnel-test-runtime-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    chmod(pattern.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    return pattern;
#endif
}

} // namespace

int main(int argc, char** argv) {
    // A run under Xvfb sets its own platform; only a run with none gets the offscreen one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef _WIN32
    // The offscreen platform reads fonts from a folder, by default one inside Qt's own: here the
    // system's.
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR") && !qEnvironmentVariableIsEmpty("WINDIR"))
        qputenv("QT_QPA_FONTDIR", (qEnvironmentVariable("WINDIR") + "\\Fonts").toLocal8Bit());
#endif
    std::string runtimeFolder;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        runtimeFolder = makeRuntimeFolder();
    previousHandler = qInstallMessageHandler(filterPlatformWarnings);

    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        QApplication application(argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (!runtimeFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(runtimeFolder, ignored);
    }
    return result;
}
