// The real file dialogs, message boxes and fit previews, which the program hands its window.
#pragma once

#include <optional>

#include <QPointer>

#include "ui/services/Prompts.h"

class QFileDialog;

namespace ui {

// Qt's own file dialog (never the desktop's, so that it behaves alike everywhere and takes
// exactly the filters, folder, name and default extension it is given) and message boxes. The
// dialog of each kind is made at its first use, as a child of the window that asks, and shown
// again at every later use: one open dialog and one save dialog. Neither asks before replacing
// a file nor checks that a chosen file exists; neither sets a title of its own.
class WidgetPrompts final : public Prompts {
public:
    WidgetPrompts() = default;
    ~WidgetPrompts() override;
    WidgetPrompts(const WidgetPrompts&) = delete;
    WidgetPrompts& operator=(const WidgetPrompts&) = delete;

    std::optional<DialogAnswer> askForFile(QWidget* parent, const DialogRequest& request) override;
    void showBox(QWidget* parent, const BoxRequest& box) override;
    // The IMG Composer tab's FitPreviewDialog, made afresh for each picture.
    std::optional<img::RemapMode> previewFit(QWidget* parent,
                                             const FitPreviewRequest& request) override;

    // The dialog of `kind` for `parent`, made when there is none yet (or it belongs to another
    // window).
    QFileDialog* fileDialog(DialogKind kind, QWidget* parent);

private:
    QPointer<QFileDialog> m_openDialog;
    QPointer<QFileDialog> m_saveDialog;
};

} // namespace ui
