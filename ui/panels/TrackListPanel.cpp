/*
 * Builds the form for one track and moves that track between its fields and a track-list file. A
 * load runs from a path through readTrackList and loadedTrack into the fields; a creation runs
 * back from the fields through trackRecordOf to writeTrackList. Buttons and drops both pass
 * confirmLeaving first, so no file is read or written while a masked field refuses to be left.
 * Setting the file name from code also triggers its change handler, which makes the order of the
 * setters in a load significant. Errors raised on the way end the operation at the enclosing
 * runGuarded.
 */
#include "ui/panels/TrackListPanel.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "tracklist/FieldRules.h"
#include "tracklist/TrackList.h"
#include "ui/rules/TrackForm.h"
#include "ui/services/Cp1252Text.h"
#include "ui/services/FileDialogs.h"
#include "ui/services/FileDrops.h"
#include "ui/services/FilePaths.h"
#include "ui/services/MessageBoxes.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/MaskedEdit.h"
#include "ui/widgets/SpinEdit.h"

namespace ui {

using namespace controls;

namespace {

// Kept: the save and open filters differ ("Circuits.Bin File " with a capital B and a blank,
// "Circuits.bin File"): they are the texts people see in the dialogs.
const QString SaveFilter = QStringLiteral("Circuits.Bin File |*.bin|All Files (*.*)|*.*");
const QString OpenFilter = QStringLiteral("Circuits.bin File|*.bin|All Files (*.*)|*.*");
const QString Extension = QStringLiteral("bin");
const QString ProposedName = QStringLiteral("Circuits.bin");

// A spin edit for a field range: it takes as many characters as the range's largest value.
SpinEdit* rangeSpinEdit(QWidget* parent, const char* name, const tracklist::FieldRange& range,
                        int left, int top, int width, int height) {
    // The limits come from the track-list rules, but the labels in the constructor spell them out
    // by hand, as in "ID2 (0 - 255)"; a changed range needs its label changed too.
    return spinEdit(parent, name, range.min, range.max, range.digits(), left, top, width, height);
}

} // namespace

TrackListPanel::TrackListPanel(FileDialogs& dialogs, MessageBoxes& boxes, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_boxes(boxes) {
    setObjectName(QStringLiteral("Circuit_Bin_Panel"));
    QGroupBox* box = group(this, "Circuit_Information_Group", QStringLiteral("Circuit Information"),
                           5, 5, 350, 212);

    // Each label stands 5 units lower than its field (25 against 20 in this row, 50 against 45 in
    // the next), so moving a row means shifting both.
    QLabel* fileNameLabel = label(box, "Track_File_Name_Label",
                                  QStringLiteral("Track File Name (Min 2 - Max 8 Char) :"), 10, 25);
    m_fileNameEdit =
        maskedEdit(box, "Circuit_Bin_File_Name_MEdit", tracklist::FileNameMask, 220, 20, 120, 21);
    QLabel* menuNameLabel = label(box, "Track_Menu_Name_Label",
                                  QStringLiteral("Track Menu Name (Min 2 - Max 9 Char) :"), 10, 50);
    m_menuNameEdit =
        maskedEdit(box, "Circuit_Bin_Name_MEdit", tracklist::MenuNameMask, 220, 45, 120, 21);
    QLabel* lapsLabel =
        label(box, "Laps_Per_Race_Label",
              QStringLiteral("Number of laps per race (Min 1 - Max 255) :"), 10, 75);
    m_lapsSpin =
        rangeSpinEdit(box, "Circuit_Bin_Nbr_Laps_Spin", tracklist::LapsRange, 260, 70, 80, 22);
    QLabel* lengthLabel =
        label(box, "Track_Length_Label", QStringLiteral("Track Length (meters) : "), 10, 100);
    m_lengthEdit =
        maskedEdit(box, "Circuit_Bin_Length_MEdit", tracklist::LengthMask, 142, 95, 40, 21);
    QLabel* levelLabel =
        label(box, "Track_Level_Label", QStringLiteral("Track Level (2 - 4) :"), 200, 100);
    m_levelSpin =
        rangeSpinEdit(box, "Circuit_Bin_Level_Spin", tracklist::LevelRange, 300, 95, 40, 22);
    label(box, "Track_Version_Label", QStringLiteral("Track version : "), 10, 125);
    QLabel* id1Label = label(box, "ID1_Label", QStringLiteral("ID1 (1 - 3) :"), 90, 125);
    m_id1Spin = rangeSpinEdit(box, "Circuit_Bin_ID1_Spin", tracklist::Id1Range, 150, 120, 40, 22);
    QLabel* id2Label = label(box, "ID2_Label", QStringLiteral("ID2 (0 - 255) :"), 228, 125);
    m_id2Spin = rangeSpinEdit(box, "Circuit_Bin_ID2_Spin", tracklist::Id2Range, 300, 120, 40, 22);
    // The user cannot type here, yet createTrackListFile reads these texts back into the record:
    // whatever filled them last, the derivation from the file name or a load, is what gets
    // written.
    m_tga1Edit = displayEdit(box, "Circuit_Bin_Tga_1_edit", 10, 150, 100, 21);
    m_tga2Edit = displayEdit(box, "Circuit_Bin_Tga_2_Edit", 125, 150, 100, 21);
    m_tga3Edit = displayEdit(box, "Circuit_Bin_Tga_3_Edit", 240, 150, 100, 21);
    m_loadButton = button(box, "Load_Circuit_Bin_Btn",
                          QStringLiteral("Load Existing Circuits.bin File"), 10, 180, 150, 22);
    m_createButton = button(box, "Create_Circuit_Bin_Btn",
                            QStringLiteral("Create Circuits.bin File"), 190, 180, 150, 22);

    // What a screen reader says for each field: its label (without one, the group's title).
    fileNameLabel->setBuddy(m_fileNameEdit);
    menuNameLabel->setBuddy(m_menuNameEdit);
    lapsLabel->setBuddy(m_lapsSpin);
    lengthLabel->setBuddy(m_lengthEdit);
    levelLabel->setBuddy(m_levelSpin);
    id1Label->setBuddy(m_id1Spin);
    id2Label->setBuddy(m_id2Spin);
    // The "Track version" label covers two fields and a label has only one buddy, so each spin
    // edit carries the words as its description instead.
    for (SpinEdit* version : {m_id1Spin, m_id2Spin})
        version->setAccessibleDescription(QStringLiteral("Track version"));
    // The picture names have no label: they are named for what they hold.
    m_tga1Edit->setAccessibleName(QStringLiteral("Picture Name 1"));
    m_tga2Edit->setAccessibleName(QStringLiteral("Picture Name 2"));
    m_tga3Edit->setAccessibleName(QStringLiteral("Picture Name 3"));

    // Not the order on screen: the menu name comes first, and the file name, though at the top of
    // the group, comes last.
    QWidget* const focusOrder[] = {
        m_menuNameEdit, m_createButton, m_lapsSpin, m_lengthEdit, m_id1Spin,  m_id2Spin,
        m_levelSpin,    m_loadButton,   m_tga1Edit, m_tga2Edit,   m_tga3Edit, m_fileNameEdit,
    };
    // Each call links one neighbouring pair, so the 12 entries need 11 calls, made from front to
    // back; starting at 1 keeps i - 1 inside the array.
    for (std::size_t i = 1; i < std::size(focusOrder); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);

    for (MaskedEdit* field : {m_fileNameEdit, m_menuNameEdit, m_lengthEdit})
        connect(field, &MaskedEdit::leavingRefused, this, &TrackListPanel::showLeavingRefused);
    // Connected only now that the three picture-name edits exist, since the handler writes to
    // them. The menu name has no such handler because nothing is derived from it.
    connect(m_fileNameEdit, &MaskedEdit::changed, this, &TrackListPanel::trackFileNameChanged);
    connect(m_lengthEdit, &MaskedEdit::changed, this, &TrackListPanel::trackLengthChanged);
    connect(m_createButton, &QPushButton::clicked, this, &TrackListPanel::createTrackListFile);
    connect(m_loadButton, &QPushButton::clicked, this, &TrackListPanel::loadTrackListFile);
    setAcceptDrops(true);
}

bool TrackListPanel::confirmLeaving() {
    MaskedEdit* const fields[] = {m_menuNameEdit, m_lengthEdit, m_fileNameEdit};
    // The field being edited first: when it fails, the focus must not go to another field.
    const QWidget* focus = window()->focusWidget();
    // At most one field matches in this pass. When the focus is on a button or a spin edit none
    // does, and the second pass does all the checking.
    for (MaskedEdit* field : fields) {
        if (field == focus && !field->confirmLeaving())
            return false;
    }
    // A focused field that passed above is simply asked again. Returning at the first failure
    // keeps a later field from being asked and moving the focus once more.
    for (MaskedEdit* field : fields) {
        if (!field->confirmLeaving())
            return false;
    }
    return true;
}

// Only displays the message; the refusal itself reaches the caller separately, as the false that
// confirmLeaving returns.
void TrackListPanel::showLeavingRefused(const QString& message) {
    m_boxes.showErrorDisplay(message.toStdString());
}

void TrackListPanel::trackFileNameChanged() {
    m_boxes.runGuarded([this] {
        // All three names are worked out before any edit is set, so an error raised here leaves
        // the previous three standing together.
        const tracklist::TgaNames names = pictureNamesFor(m_fileNameEdit->fieldBytes());
        m_tga1Edit->setText(cp1252ToQString(names.tga1));
        m_tga2Edit->setText(cp1252ToQString(names.tga2));
        m_tga3Edit->setText(cp1252ToQString(names.tga3));
    });
}

// lengthAfterChange gives a value only when the text has to be replaced. The replacement must
// itself need no further change, because setting it can bring this handler round again.
void TrackListPanel::trackLengthChanged() {
    m_boxes.runGuarded([this] {
        // A text that is no whole number (a deleted middle digit) raises the conversion error;
        // the field keeps its text.
        if (const auto ceiling = lengthAfterChange(m_lengthEdit->fieldBytes()))
            m_lengthEdit->setFieldText(QString::fromStdString(*ceiling));
    });
}

void TrackListPanel::createTrackListFile() {
    m_boxes.runGuarded([this] {
        // However the focus came here: a click, a key, or the program.
        if (!confirmLeaving())
            return;
        auto path = m_dialogs.save(SaveFilter, Extension, ProposedName);
        if (!path)
            return;
        // Filled by position, so the order must match the struct's members. The picture names go
        // back from Unicode to the Windows-1252 bytes that the file holds.
        const TrackFormTexts texts{m_fileNameEdit->fieldBytes(), m_menuNameEdit->fieldBytes(),
                                   qStringToCp1252(m_tga1Edit->text()),
                                   qStringToCp1252(m_tga2Edit->text()),
                                   qStringToCp1252(m_tga3Edit->text())};
        // Also by position: laps, level, ID1, ID2, then the length as text. Two swapped spin
        // values would still compile and end up in each other's place in the file.
        const TrackFormNumbers numbers{m_lapsSpin->value(), m_levelSpin->value(),
                                       m_id1Spin->value(), m_id2Spin->value(),
                                       m_lengthEdit->fieldBytes()};
        // An empty or broken length stops here, before anything is written.
        tracklist::writeTrackList(toPath(*path), trackRecordOf(texts, numbers));
    });
}

void TrackListPanel::loadTrackListFile() {
    m_boxes.runGuarded([this] {
        // Checked even though a load would overwrite the fields: a refused field keeps the dialog
        // from opening.
        if (!confirmLeaving())
            return;
        if (const auto path = m_dialogs.open(OpenFilter, Extension))
            loadChosenTrackListFile(*path);
    });
}

void TrackListPanel::openTrackListFile(const QString& path) {
    m_boxes.runGuarded([this, path] {
        if (!confirmLeaving())
            return;
        // After the leaving check, so a refused file is not recorded; before the load, so one that
        // turns out to be unreadable is.
        m_dialogs.recordChosen(path);
        loadChosenTrackListFile(path);
    });
}

void TrackListPanel::dragEnterEvent(QDragEnterEvent* event) {
    // Qt sends move and drop events only after the enter event was accepted, so entering must get
    // the same answer as moving.
    dragMoveEvent(event);
}

void TrackListPanel::dragMoveEvent(QDragMoveEvent* event) {
    answerFileDrag(event);
}

void TrackListPanel::dropEvent(QDropEvent* event) {
    // No guard is needed around this call, as openTrackListFile brings its own along with the
    // leaving check.
    takeFileDrop(event, this, [this](const QString& file) { openTrackListFile(file); });
}

void TrackListPanel::loadChosenTrackListFile(const QString& path) {
    // Reading and conversion both finish before the first setter runs; that is what keeps the form
    // unchanged when a file is rejected. Keep any new step that can fail above the setters.
    const auto content = tracklist::readTrackList(toPath(path));
    if (!content)
        return;
    const LoadedTrack loaded = loadedTrack(*content);
    // The file name first: its change event derives picture names, which the names read from
    // the file then replace.
    m_fileNameEdit->setFieldBytes(loaded.texts.fileName);
    m_menuNameEdit->setFieldBytes(loaded.texts.menuName);
    m_tga1Edit->setText(cp1252ToQString(loaded.texts.tga1));
    m_tga2Edit->setText(cp1252ToQString(loaded.texts.tga2));
    m_tga3Edit->setText(cp1252ToQString(loaded.texts.tga3));
    // The numbers can be absent while the texts are present: the names are then replaced, and the
    // spin edits and the length keep what they showed before.
    if (const auto& numbers = loaded.numbers) {
        m_id1Spin->setValue(numbers->id1);
        m_id2Spin->setValue(numbers->id2);
        m_lengthEdit->setFieldText(QString::fromStdString(numbers->length));
        m_lapsSpin->setValue(numbers->laps);
        m_levelSpin->setValue(numbers->level);
    }
}

} // namespace ui
