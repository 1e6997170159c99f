#include "ui/services/MessageBoxes.h"

#include <exception>
#include <utility>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QStringList>

#include "platform/Errors.h"
#include "ui/services/FilePaths.h"

namespace ui {

namespace {

QString executablePath() {
    QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty() && !QCoreApplication::arguments().isEmpty())
        path = QCoreApplication::arguments().constFirst();
    return path;
}

// A message box modal to its parent. Qt centres a box over its parent; one made with onScreen
// stands at the centre of the screen that its parent is on instead.
class MessageBox : public QMessageBox {
public:
    MessageBox(QWidget* parent, bool onScreen) : QMessageBox(parent), m_onScreen(onScreen) {}

protected:
    void showEvent(QShowEvent* event) override {
        // The base class gives the box its final size.
        QMessageBox::showEvent(event);
        if (!m_onScreen)
            return;
        const QWidget* parent = parentWidget();
        const QScreen* screen = parent ? parent->screen() : this->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        // The frame counts, title bar included, as for the window.
        QRect frame(QPoint(0, 0), frameGeometry().size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

private:
    bool m_onScreen;
};

} // namespace

MessageBoxes::MessageBoxes(QWidget* parent) : m_parent(parent) {}

void MessageBoxes::runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const platform::IoError& error) {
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

void MessageBoxes::showErrorDisplay(const std::string& message) {
    MessageBoxRecord box;
    box.kind = BoxKind::ErrorDisplay;
    box.caption = fromPath(platform::applicationTitle(toPath(executablePath())));
    box.text = QString::fromStdString(platform::errorDisplayText(message));
    showBox(box);
}

void MessageBoxes::showMessageBox(BoxKind kind, const QString& text) {
    showMessageBox(kind, text, QString());
}

void MessageBoxes::showMessageBox(BoxKind kind, const QString& text, const QString& detail) {
    MessageBoxRecord box;
    box.kind = kind;
    box.caption =
        kind == BoxKind::Information ? QStringLiteral("Information") : QStringLiteral("Error");
    box.text = text;
    box.detail = detail;
    showBox(box);
}

void MessageBoxes::showMessageBox(const img::Message& message, const QString& detail) {
    showMessageBox(message.kind == img::MessageKind::Information ? BoxKind::Information
                                                                 : BoxKind::Error,
                   QString::fromStdString(message.text), detail);
}

void MessageBoxes::showBox(const MessageBoxRecord& box) {
    if (m_recorder) {
        m_recorder(box);
        return;
    }
    // The import boxes stand at the centre of the screen; the error display over the window.
    MessageBox messageBox(m_parent, box.kind != BoxKind::ErrorDisplay);
    messageBox.setIcon(box.kind == BoxKind::Information ? QMessageBox::Information
                                                        : QMessageBox::Critical);
    messageBox.setWindowTitle(box.caption);
    messageBox.setTextFormat(Qt::PlainText);
    messageBox.setText(box.text);
    // The lines below are the program's own counts and sentences, never a path or a file's text.
    if (!box.detail.isEmpty())
        messageBox.setInformativeText(box.detail);
    QPushButton* ok = messageBox.addButton(QMessageBox::Ok);
    messageBox.setDefaultButton(ok);
    messageBox.setEscapeButton(ok);
    messageBox.exec();
}

MessageBoxRecorder MessageBoxes::setRecorder(MessageBoxRecorder newRecorder) {
    return std::exchange(m_recorder, std::move(newRecorder));
}

} // namespace ui
