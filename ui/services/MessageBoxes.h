// The window's message boxes: the boxes that the imports ask for, the error display that every
// click and change handler runs inside, and the preview of a picture's fits. One per window,
// modal to it, shown by the Prompts it is given.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "img/Results.h"
#include "ui/services/Prompts.h"

class QWidget;

namespace ui {

class MessageBoxes {
public:
    // The boxes are shown by `prompts`, modal to `parent`: the error display stands over it, the
    // other boxes at the centre of the screen that it is on.
    MessageBoxes(Prompts& prompts, QWidget* parent);
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;

    // Runs a click or change handler inside the error display: an input/output error, a
    // conversion error or any other std::exception ends the handler at the failing step and is
    // shown by showErrorDisplay. Whatever the handler changed before stays changed. Nothing
    // escapes to Qt's event loop.
    void runGuarded(const std::function<void()>& handler);

    // The error display: a modal box with the stop icon and one OK button, captioned with the
    // application title of the running executable, showing
    // platform::errorDisplayText(message), and below it `reason` (an operating-system failure's
    // reason in words, IoError::reason) when not empty.
    void showErrorDisplay(const std::string& message, const std::string& reason = {});

    // A modal box with one OK button that Escape closes too: "Error" with the stop icon or
    // "Information" with the information icon, the text shown exactly as given (never as rich
    // text). It stands at the centre of the screen that the window is on, wherever the window
    // is.
    void showMessageBox(BoxKind kind, const QString& text);
    // The box an import asks for, with `detail` below its text when not empty.
    void showMessageBox(const img::Message& message, const QString& detail = QString());

    // The preview of a picture's fits, modal to the window: the remap chosen with Keep, or
    // nothing on Cancel.
    std::optional<img::RemapMode> previewFit(const FitPreviewRequest& request);

private:
    void showMessageBox(BoxKind kind, const QString& text, const QString& detail);

    Prompts& m_prompts;
    QWidget* m_parent;
};

} // namespace ui
