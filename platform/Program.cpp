// The program's folder and its messages; the executable's path comes from posix/ or windows/.
#include "platform/Program.h"

#include <cstdio>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/FileSystemShared.h"
#include "platform/ProgramShared.h"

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
    return Folder_Of(shared::Executable_Path());
}

void Set_Program_Folder(const std::string& folder) {
    Folder_Override() = folder;
    if (!folder.empty() && !shared::Is_Folder_Separator(folder.back()))
        Folder_Override() += shared::Preferred_Separator;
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
