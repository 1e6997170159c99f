#include "ui/shell/WidgetPrompts.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRect>
#include <QScreen>

#include "ui/panels/FitPreviewDialog.h"
#include "ui/services/FileDialogs.h"

namespace ui {

namespace {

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

QFileDialog* makeDialog(DialogKind kind, QWidget* parent) {
    auto* dialog = new QFileDialog(parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(kind == DialogKind::Open ? QFileDialog::AcceptOpen
                                                   : QFileDialog::AcceptSave);
    // A typed name of a missing file is handed to the action, which reports it.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    return dialog;
}

} // namespace

WidgetPrompts::~WidgetPrompts() {
    // Children of their window: they may have gone with it already.
    delete m_openDialog;
    delete m_saveDialog;
}

QFileDialog* WidgetPrompts::fileDialog(DialogKind kind, QWidget* parent) {
    QPointer<QFileDialog>& dialog = kind == DialogKind::Open ? m_openDialog : m_saveDialog;
    if (dialog && dialog->parentWidget() != parent)
        delete dialog;
    if (!dialog)
        dialog = makeDialog(kind, parent);
    return dialog;
}

std::optional<DialogAnswer> WidgetPrompts::askForFile(QWidget* parent,
                                                      const DialogRequest& request) {
    QFileDialog* dialog = fileDialog(request.kind, parent);
    dialog->setNameFilters(request.filters);
    if (!request.selectedFilter.isEmpty())
        dialog->selectNameFilter(request.selectedFilter);
    dialog->setDefaultSuffix(request.defaultSuffix);
    dialog->setDirectory(request.directory);
    // The remembered name goes into the name field as it is, without leaving the initial folder;
    // a name in that folder is shown without it.
    QString proposed = request.proposedName;
    if (!proposed.isEmpty() &&
        QFileInfo(proposed).absolutePath() == QDir(request.directory).absolutePath())
        proposed = QFileInfo(proposed).fileName();
    if (auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        nameEdit->setText(proposed);
    else if (!proposed.isEmpty())
        dialog->selectFile(proposed);
    // Another entry chosen in the dialog brings its own extension.
    const QMetaObject::Connection followEntry =
        QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                         [dialog, extension = request.actionExtension](const QString& entry) {
                             dialog->setDefaultSuffix(entryExtension(entry, extension));
                         });
    const bool accepted = dialog->exec() == QDialog::Accepted;
    QObject::disconnect(followEntry);
    if (!accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return DialogAnswer{dialog->selectedFiles().constFirst(), dialog->selectedNameFilter()};
}

void WidgetPrompts::showBox(QWidget* parent, const BoxRequest& box) {
    // The import boxes stand at the centre of the screen; the error display over the window.
    MessageBox messageBox(parent, box.kind != BoxKind::ErrorDisplay);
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

std::optional<img::RemapMode> WidgetPrompts::previewFit(QWidget* parent,
                                                        const FitPreviewRequest& request) {
    FitPreviewDialog dialog(request.picture, request.fits, request.mode, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.mode();
}

} // namespace ui
