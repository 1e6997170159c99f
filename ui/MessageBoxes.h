// The window's message boxes: the boxes that the imports ask for, and the error display that
// every click and change handler runs inside. One per window, modal to it.
#pragma once

#include <functional>
#include <string>

#include <QString>

#include "img/Results.h"

class QWidget;

namespace ui {

enum class Box_Kind { Error, Information, Error_Display };

// What a box shows.
struct Message_Box_Record {
    Box_Kind Kind = Box_Kind::Error;
    QString Caption;
    QString Text;
};

// Test seam: takes a box instead of showing it.
using Message_Box_Recorder = std::function<void(const Message_Box_Record& box)>;

class MessageBoxes {
public:
    // The boxes are modal to `parent`: the error display stands over it, the other boxes at the
    // centre of the screen that it is on.
    explicit MessageBoxes(QWidget* parent);
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;

    // Runs a click or change handler inside the error display: an input/output error, a
    // conversion error or any other std::exception ends the handler at the failing step and is
    // shown by Show_Error_Display. Whatever the handler changed before stays changed. Nothing
    // escapes to Qt's event loop.
    void Run_Guarded(const std::function<void()>& handler);

    // The error display: a modal box with the stop icon and one OK button, captioned with the
    // application title of the running executable, showing
    // platform::Error_Display_Text(message).
    void Show_Error_Display(const std::string& message);

    // A modal box with one OK button that Escape closes too: "Error" with the stop icon or
    // "Information" with the information icon, the text shown exactly as given (never as rich
    // text). It stands at the centre of the screen that the window is on, wherever the window
    // is.
    void Show_Message_Box(Box_Kind kind, const QString& text);
    // The box an import asks for.
    void Show_Message_Box(const Message& message);

    // Test seam: installs a recorder (an empty one restores the real boxes) and returns the
    // previous one.
    Message_Box_Recorder Set_Recorder(Message_Box_Recorder recorder);

private:
    void Show_Box(const Message_Box_Record& box);

    QWidget* parent;
    Message_Box_Recorder recorder;
};

} // namespace ui
