// Where the program lives, and how the core shows its message boxes.
#pragma once

#include <functional>
#include <string>

namespace platform {

// The folder of the running executable, with a trailing separator, read when needed.
std::string Program_Folder();
// Test seam: makes Program_Folder() answer `folder` (a trailing separator is added when
// missing). An empty text restores the executable's folder.
void Set_Program_Folder(const std::string& folder);

enum class Message_Kind { Error, Information };

// Shows a modal message box with one OK button: "Error" with the stop icon or "Information"
// with the information icon, the text exactly as given. Goes to the installed sink; without
// one, errors are printed to standard error and information to standard output.
void Show_Message(Message_Kind kind, const std::string& text);

using Message_Sink = std::function<void(Message_Kind kind, const std::string& text)>;
// Installs the sink that shows messages (the window's boxes, a test's recorder). Returns the
// previous one. An empty sink restores the default.
Message_Sink Set_Message_Sink(Message_Sink sink);

} // namespace platform
