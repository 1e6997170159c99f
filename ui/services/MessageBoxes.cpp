/*
 * Turns exceptions and import messages into box requests and hands them to Prompts, which does the
 * showing. Handlers run through runGuarded, where whatever they throw ends in showErrorDisplay.
 * The other boxes meet in the private showMessageBox, which fills in the request. The object owns
 * neither Prompts nor the parent, so both must stay alive while it is in use.
 */
#include "ui/services/MessageBoxes.h"

#include <exception>

#include <QCoreApplication>
#include <QStringList>

#include "platform/Errors.h"
#include "ui/services/FilePaths.h"

namespace ui {

namespace {

// Falls back to the first word of the command line when Qt has no path; with neither, the result
// is empty.
QString executablePath() {
    QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty() && !QCoreApplication::arguments().isEmpty())
        path = QCoreApplication::arguments().constFirst();
    return path;
}

} // namespace

MessageBoxes::MessageBoxes(Prompts& prompts, QWidget* parent)
    : m_prompts(prompts), m_parent(parent) {}

void MessageBoxes::runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const platform::IoError& error) {
        // Kept: the reason in words is not shown below yet: the window walks' model does not
        // know it (showErrorDisplay takes it once the model does).
        showErrorDisplay(error.what());
    } catch (const platform::ConvertError& error) {
        showErrorDisplay(error.what());
    } catch (const std::exception& error) {
        showErrorDisplay(error.what());
    } catch (...) {
        // Qt's event loop must never see an exception, whatever its type.
        showErrorDisplay("Unknown error");
    }
}

void MessageBoxes::showErrorDisplay(const std::string& message, const std::string& reason) {
    BoxRequest box;
    box.kind = BoxKind::ErrorDisplay;
    box.caption = fromPath(platform::applicationTitle(toPath(executablePath())));
    // Both strings are read as UTF-8, so text in another encoding would lose its non-ASCII
    // letters.
    box.text = QString::fromStdString(platform::errorDisplayText(message));
    box.detail = QString::fromStdString(reason);
    m_prompts.showBox(m_parent, box);
}

void MessageBoxes::showMessageBox(BoxKind kind, const QString& text) {
    // The third argument selects the private overload; without it this call would resolve to
    // itself and never end.
    showMessageBox(kind, text, QString());
}

void MessageBoxes::showMessageBox(BoxKind kind, const QString& text, const QString& detail) {
    BoxRequest box;
    box.kind = kind;
    // Every kind but Information is captioned "Error" here, ErrorDisplay included.
    box.caption =
        kind == BoxKind::Information ? QStringLiteral("Information") : QStringLiteral("Error");
    box.text = text;
    box.detail = detail;
    m_prompts.showBox(m_parent, box);
}

void MessageBoxes::showMessageBox(const img::Message& message, const QString& detail) {
    showMessageBox(message.kind == img::MessageKind::Information ? BoxKind::Information
                                                                 : BoxKind::Error,
                   QString::fromStdString(message.text), detail);
}

std::optional<img::RemapMode> MessageBoxes::previewFit(const FitPreviewRequest& request) {
    return m_prompts.previewFit(m_parent, request);
}

} // namespace ui
