// The Circuits.bin Composer tab: the fields of one track, written to a track-list file or
// loaded from one. The three picture names follow the track file name.
//
// The fields show Unicode text; the file holds Windows-1252 bytes (see ui/Cp1252Text.h).
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace ui {

class FileDialogs;
class MessageBoxes;
class MaskedEdit;
class SpinEdit;

class TrackListPanel : public QWidget {
    Q_OBJECT
public:
    TrackListPanel(FileDialogs& dialogs, MessageBoxes& boxes, QWidget* parent);

    // Runs the leaving check of every masked field that the user changed (the field being
    // edited first): true when each may be left; otherwise the failing field has the focus and
    // its error was shown. Asked before the panel is hidden and before either button's dialog.
    bool confirmLeaving();

    // Loads the track list at `path` as "Load Existing Circuits.bin File" does once a file is
    // chosen (a file dropped on the tab or named on the command line), inside the error display.
    void openTrackListFile(const QString& path);

protected:
    // One local file dropped anywhere on the tab is loaded; any other drop is refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Change and click handlers, each run inside the error display.
    // Every change of the track file name: the three picture names follow it.
    void trackFileNameChanged();
    // Every change of the length: the text must be a whole number, at most 65535.
    void trackLengthChanged();
    // Neither button opens its dialog while a changed field fails its check.
    void createTrackListFile();
    void loadTrackListFile();

    // Fills the fields from the track list at `path`; a rejected file changes nothing. Run inside
    // the error display.
    void loadChosenTrackListFile(const QString& path);
    // A masked field that may not be left: its error, in the error display.
    void showLeavingRefused(const QString& message);

    FileDialogs& m_dialogs;
    MessageBoxes& m_boxes;

    MaskedEdit* m_fileNameEdit;
    MaskedEdit* m_menuNameEdit;
    SpinEdit* m_lapsSpin;
    MaskedEdit* m_lengthEdit;
    SpinEdit* m_levelSpin;
    SpinEdit* m_id1Spin;
    SpinEdit* m_id2Spin;
    QLineEdit* m_tga1Edit;
    QLineEdit* m_tga2Edit;
    QLineEdit* m_tga3Edit;
    QPushButton* m_loadButton;
    QPushButton* m_createButton;
};

} // namespace ui
