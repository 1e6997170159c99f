#include "platform/Program.h"

#include <cerrno>
#include <cstdio>
#include <limits.h>
#include <unistd.h>
#include <utility>

#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace platform {

namespace {
std::string& Folder_Override() {
    static std::string folder;
    return folder;
}

Message_Sink& Current_Sink() {
    static Message_Sink sink;
    return sink;
}
} // namespace

std::string Program_Folder() {
    if (!Folder_Override().empty())
        return Folder_Override();
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length < 0)
        throw EInOutError(errno);
    return Folder_Of(std::string(buffer, static_cast<std::size_t>(length)));
}

void Set_Program_Folder(const std::string& folder) {
    Folder_Override() = folder;
    if (!folder.empty() && folder.back() != '/')
        Folder_Override() += '/';
}

void Show_Message(Message_Kind kind, const std::string& text) {
    if (Current_Sink()) {
        Current_Sink()(kind, text);
        return;
    }
    std::FILE* stream = kind == Message_Kind::Error ? stderr : stdout;
    std::fprintf(stream, "%s\n", text.c_str());
    std::fflush(stream);
}

Message_Sink Set_Message_Sink(Message_Sink sink) { return std::exchange(Current_Sink(), sink); }

} // namespace platform
