// What the two IMG tabs share: the filters of their dialogs, where their PNG functions come from,
// the text that a failed step shows in its edit and the reason beside it, and how a screen reader
// names a step.
#pragma once

#include <QGroupBox>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QString>

#include <string>

#include "img/Results.h"
#include "pictures/FileKinds.h"
#include "pictures/PictureFiles.h"
#include "ui/services/FileDialogs.h"
#include "ui/services/FilePaths.h"

namespace ui {

inline const QString ImgFilter = QStringLiteral("IMG File (*.img)|*.img|All Files (*.*)|*.*");
inline const QString ImgExtension = QStringLiteral("img");
// Every dialog of a raw file offers PNG too. A file opened is what its bytes hold; a file saved is
// the kind of the filter entry chosen, or under "All Files" the kind its name says (see
// pictures/PictureFiles.h).
inline const QString RawFilter =
    QStringLiteral("Raw File (*.raw)|*.raw|PNG Images (*.png)|*.png|All Files (*.*)|*.*");
inline const QString RawExtension = QStringLiteral("raw");
// The palette dialogs offer image editors' palettes too, after those entries
// (colour/EditorPalettes.h).
inline const QString PaletteFilter =
    RawFilter + QStringLiteral("|GIMP Palette (*.gpl)|*.gpl|Adobe Colour Table (*.act)|*.act"
                               "|JASC Palette (*.pal)|*.pal");

// Why a step failed, where its field shows only "Error : N": the field's tooltip and its
// description for screen readers (`reason` empty clears both).
inline void showReason(QLineEdit* edit, const std::string& reason) {
    const QString text = fromPath(reason);
    edit->setToolTip(text);
    edit->setAccessibleDescription(text);
}

// The kind of the file just chosen in `dialogs`' save dialog: its filter entry's ("Raw File
// (*.raw)" raw, "JASC Palette (*.pal)" JASC, ...), or under "All Files" its name's.
inline pictures::FileKind savedKind(const FileDialogs& dialogs, const QString& path) {
    return pictures::kindToWrite(toPath(path),
                                 entryExtension(dialogs.saveFilter(), QString()).toStdString());
}

// "Error : " and a result code, shown in a step's edit.
template <typename Result> QString errorText(Result result) {
    return QString::fromStdString(errorFieldText(result));
}

// Names a step for screen readers: its edit after the step's group, its button "Browse" and the
// same, and the button's description follows what the edit shows (the chosen file or
// "Error : N"), so that the outcome is read out where the keyboard is: the edit is display only
// and never takes the focus.
inline void nameStep(const QGroupBox& group, QLineEdit* edit, QPushButton* browse) {
    edit->setAccessibleName(group.title());
    browse->setAccessibleName(browse->text() + QLatin1Char(' ') + group.title());
    QObject::connect(edit, &QLineEdit::textChanged, browse, &QWidget::setAccessibleDescription);
}

} // namespace ui
