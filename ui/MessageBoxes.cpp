#include "ui/MessageBoxes.h"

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
#include "ui/FilePaths.h"

namespace ui {

namespace {

QString Executable_Path() {
    QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty() && !QCoreApplication::arguments().isEmpty())
        path = QCoreApplication::arguments().constFirst();
    return path;
}

// A message box modal to its parent. Qt centres a box over its parent; one made with on_screen
// stands at the centre of the screen that its parent is on instead.
class Message_Box : public QMessageBox {
public:
    Message_Box(QWidget* parent, bool on_screen) : QMessageBox(parent), on_screen(on_screen) {}

protected:
    void showEvent(QShowEvent* event) override {
        // The base class gives the box its final size.
        QMessageBox::showEvent(event);
        if (!on_screen)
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
    bool on_screen;
};

} // namespace

MessageBoxes::MessageBoxes(QWidget* parent) : parent(parent) {}

void MessageBoxes::Run_Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const platform::IoError& error) {
        Show_Error_Display(error.what());
    } catch (const platform::ConvertError& error) {
        Show_Error_Display(error.what());
    } catch (const std::exception& error) {
        Show_Error_Display(error.what());
    } catch (...) {
        // Qt's event loop must never see an exception, whatever its type.
        Show_Error_Display("Unknown error");
    }
}

void MessageBoxes::Show_Error_Display(const std::string& message) {
    Message_Box_Record box;
    box.Kind = Box_Kind::Error_Display;
    box.Caption = From_Path(platform::Application_Title(To_Path(Executable_Path())));
    box.Text = QString::fromStdString(platform::Error_Display_Text(message));
    Show_Box(box);
}

void MessageBoxes::Show_Message_Box(Box_Kind kind, const QString& text) {
    Message_Box_Record box;
    box.Kind = kind;
    box.Caption =
        kind == Box_Kind::Information ? QStringLiteral("Information") : QStringLiteral("Error");
    box.Text = text;
    Show_Box(box);
}

void MessageBoxes::Show_Message_Box(const Message& message) {
    Show_Message_Box(message.Kind == Message_Kind::Information ? Box_Kind::Information
                                                               : Box_Kind::Error,
                     QString::fromStdString(message.Text));
}

void MessageBoxes::Show_Box(const Message_Box_Record& box) {
    if (recorder) {
        recorder(box);
        return;
    }
    // The import boxes stand at the centre of the screen; the error display over the window.
    Message_Box message_box(parent, box.Kind != Box_Kind::Error_Display);
    message_box.setIcon(box.Kind == Box_Kind::Information ? QMessageBox::Information
                                                          : QMessageBox::Critical);
    message_box.setWindowTitle(box.Caption);
    message_box.setTextFormat(Qt::PlainText);
    message_box.setText(box.Text);
    QPushButton* ok = message_box.addButton(QMessageBox::Ok);
    message_box.setDefaultButton(ok);
    message_box.setEscapeButton(ok);
    message_box.exec();
}

Message_Box_Recorder MessageBoxes::Set_Recorder(Message_Box_Recorder new_recorder) {
    return std::exchange(recorder, std::move(new_recorder));
}

} // namespace ui
