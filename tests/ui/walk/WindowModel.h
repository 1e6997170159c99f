// A model of the window's rules, written apart from the window: for each action what the tabs
// then show (texts, enabled buttons, the focus, the captions, the preview of a loaded IMG), which
// dialogs are asked with what, which boxes appear with which texts, and what the walk's folders
// then hold, byte for byte. The documents, the preview and the bytes written come from the
// core's functions on bytes (img/, colour/, tracklist/, and the PNG reader and writers and the
// preview of pictures/); the captions are written out here; the model never asks the window's
// code what to do.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QString>
#include <QStringList>

#include "img/ImgFile.h"
#include "img/PaletteRemap.h"
#include "pictures/Png.h"
#include "ui/services/Prompts.h"
#include "ui/walk/FieldModels.h"
#include "ui/walk/WalkActions.h"
#include "ui/walk/WalkPool.h"

namespace walk {

// A file or folder of the walk's folders as the model expects it.
struct DiskEntry {
    PoolEntry::Type type = PoolEntry::Type::File;
    Bytes bytes;
    bool readOnly = false;
    bool otherUser = false;
    int version = 0; // counts the model's writes
};

// Where the keyboard focus is.
struct Focus {
    enum class Where { Nowhere, TabStrip, Control };
    Where where = Where::Nowhere;
    Ctl control = Ctl::FileName;
    static Focus on(Ctl control) { return {Where::Control, control}; }
    bool is(Ctl c) const { return where == Where::Control && control == c; }
    // On a control of this kind.
    bool on(Kind kind) const { return where == Where::Control && info(control).kind == kind; }
    // On a field whose text the keys change.
    bool onField() const { return on(Kind::Masked) || on(Kind::Spin); }
    friend bool operator==(const Focus&, const Focus&) = default;
};

// What a step should bring besides the state: the dialogs asked and the boxes shown, in order,
// and the popups and modal dialogs that showed (a menu, a list), each described by one line.
struct StepExpectation {
    std::vector<ui::DialogRequest> dialogs;
    std::vector<ui::BoxRequest> boxes;
    std::vector<std::string> shown;
};

// The line that describes the circuit image's menu as it shows: its object name and entries.
std::string circuitImageMenuLine();
// The line that describes the list of a picture's colours that are not in Palette.555: its
// title, the picture's path, the heading, and each colour's line.
std::string colourListLine(const QString& title, const QString& picture, const QString& heading,
                           const std::vector<QString>& lines);

// The line that describes the preview of a picture's fits as it shows: the picture's path and the
// remap it opens on.
std::string fitPreviewLine(const QString& picture, bool dithered);

// A text of the window that no action changes, by the object name of the control that shows it:
// a button's caption, a group's title, a label.
struct Caption {
    const char* control;
    const char* text;
};
// Every such text of the three tabs, as the window must show it.
const std::vector<Caption>& captions();
// The tabs' titles, in order, and the window's title.
QStringList tabTitles();
QString windowTitle();

// A rule that the model can be told to get wrong, so that a test sees a divergence found and
// shrunk; None in every real walk.
enum class BrokenRule {
    None,
    CreatePaletteWritesNothing, // Create New Palette.555 leaves Palette.555 as it was
};

class WindowModel {
public:
    // `errorCaption`: the error display's caption, the running program's title.
    WindowModel(const Places& places, const std::vector<PoolEntry>& pool, QString errorCaption,
                std::string scratchFolder, BrokenRule broken = BrokenRule::None);
    ~WindowModel();

    // Whether a person could make this gesture now (the control is on the tab in front, the keys
    // go to a field of the Circuits.bin Composer tab).
    bool applicable(const Action& action) const;
    // Applies the action to the model.
    StepExpectation apply(const Action& action);

    int tab() const { return m_tab; }
    // What a control shows: an edit's or field's text, a button's caption is not asked.
    QString text(Ctl control) const;
    bool enabled(Ctl control) const;
    const Focus& focus() const { return m_focus; }
    // The cursor of the field with the focus.
    std::optional<Cursor> cursor() const;
    // What hovering the IMG Extractor's source field shows: the loaded document's picture, as
    // the preview draws it; a null image for none.
    const QImage& preview() const { return m_preview; }
    const img::ImgFile* extractorDocument() const { return m_extractorDocument.get(); }
    const img::ImgFile* composerDocument() const { return m_composerDocument.get(); }
    // What hovering a row of the IMG Composer tab (0 to 2) shows: the document as it holds now,
    // as the IMG Extractor's preview draws it, once the row's last import succeeded; a null
    // image otherwise.
    QImage composerPreview(int row) const;
    const std::map<std::string, DiskEntry>& disk() const { return m_disk; }
    std::string path(const std::string& poolName) const { return pathOf(m_places, poolName); }

private:
    struct DialogMemory {
        QString fileName;
        QString filter;
        int filterIndex = 0;
    };
    struct Dialog {
        bool open;
        QStringList filters;
        QString extension;
        QString proposedName;
        // The entry it opens on instead of the remembered one; the entry chosen there is then
        // not remembered.
        QString startEntry = {};
    };
    class Refusal; // what the error display shows

    // Gestures.
    void clickTab(int index);
    void click(const Action& action);
    void clickField(Ctl field);
    void typeText(const std::string& utf8);
    void press(const Action& action);
    // What a button does, clicked or pressed with Space.
    void runButton(Ctl button, const Action& answer);
    void drop(Ctl target, const std::string& file, MenuEntry menuEntry, PreviewAnswer preview);
    void openFile(const std::string& file);

    // The Circuits.bin Composer tab.
    const MaskedModel& masked(Ctl control) const;
    const SpinModel& spin(Ctl control) const;
    MaskedModel& masked(Ctl control);
    SpinModel& spin(Ctl control);
    bool mayLeaveCircuitsTab();
    bool checkField(Ctl field);
    // The enabled controls of the tab in front in the order Tab takes them.
    std::vector<Ctl> focusOrder() const;
    void moveFocus(Focus to, bool byTab);
    void fieldChanged(Ctl field);
    void loadTrackList(const std::string& path);
    void createTrackList(const Action& answer);
    void openTrackList(const std::string& path);
    // The IMG Extractor tab.
    void browseImg(const Action& answer);
    void openImg(const std::string& path);
    void loadImg(const std::string& path);
    void extract(Ctl button, const Action& answer);
    void createPalette(const Action& answer);
    void extractPalette555(const Action& answer);
    // The IMG Composer tab.
    void importStep(int row, const std::string& path);
    // The circuit image's import; with `remap`, the fit to Palette.555.
    img::ImageImportResult importImage(const std::string& path,
                                       std::optional<img::RemapMode> remap = std::nullopt);
    // The circuit image's menu opened by a gesture.
    void openMenu(const Action& action);
    // The menu shown and answered with `entry`; a fit or a list asks for the picture with
    // `answer`, unless the menu was offered for a `dropped` one.
    void offerMenu(MenuEntry entry, const Action& answer,
                   const std::optional<std::string>& dropped = std::nullopt);
    // The list of the picture's colours that are not in Palette.555, or the box instead.
    void listColours(const std::string& path);
    // The preview of the picture's fits, opened on `shown` and answered with `answer`: the remap
    // to import with, or nothing for Cancel. A picture that cannot be fitted shows none and
    // gets `shown`, so that the import gives its answer.
    std::optional<img::RemapMode> previewFit(const std::string& path, img::RemapMode shown,
                                             PreviewAnswer answer);
    // Draws the document again for the rows' hover, after an import changed it.
    void drawComposerPreview();
    struct RedrawOnExit {
        WindowModel& model;
        ~RedrawOnExit() { model.drawComposerPreview(); }
    };
    // A circuit image's pixels as an import reads them.
    struct Picture {
        bool indexed = false; // an indexed PNG, whose own palette the import takes
        pictures::PngPicture png;
        Bytes triples;
        std::int64_t size = 0;
        std::int64_t notOpaque = 0;
        // The triples that belong to the picture: 288 x its rows (a raw file's bytes after its
        // last whole row do not).
        std::size_t picturePixels() const;
    };
    // Throws Refusal for a picture of another format, and the PNG reader's refusals.
    Picture readPicture(const std::string& path) const;
    std::string importReason(const img::ImageImportOutcome& outcome, const std::string& path) const;
    std::string beyondRows(const img::ImageImportOutcome& outcome, const Picture& picture,
                           const std::string& path) const;
    void importName(int row, const std::string& path);
    bool stepOpen(int row) const { return m_stepsOpen > row; }

    // Dialogs: the path chosen, or nothing for Cancel.
    std::optional<QString> ask(const Dialog& dialog, const Action& answer);
    void recordChosen(const QString& path);
    // Boxes.
    void box(ui::BoxKind kind, const std::string& text, const std::string& detail = {});
    void errorDisplay(const std::string& message);
    template <typename Handler> void guarded(Handler handler);

    // The disk: reading a source, writing a destination (throws Refusal).
    const DiskEntry* entry(const std::string& path) const;
    const DiskEntry& readable(const std::string& path) const;
    bool regularFile(const std::string& path) const;
    bool folderExists(const std::string& folder) const;
    void write(const std::string& path, const Bytes& bytes, bool overwriteReadOnly = false);
    // Whether two paths name one file.
    bool sameFile(const std::string& a, const std::string& b) const;
    // A destination that is one of the action's sources is refused before anything is written:
    // throws Refusal naming the destination, then the first such source.
    void refuseSameFile(const std::string& destination,
                        const std::vector<std::string>& sources) const;
    std::string palettePath() const { return path("Palette.555"); }

    const Places m_places;
    const QString m_errorCaption;
    const std::string m_scratch;
    const BrokenRule m_broken;
    std::map<std::string, DiskEntry> m_disk;
    StepExpectation m_step;

    int m_tab = 0;
    // Activating the window gives the focus to the first control that takes it: the tab strip.
    Focus m_focus{Focus::Where::TabStrip};
    QString m_lastDirectory;
    DialogMemory m_openMemory;
    DialogMemory m_saveMemory;
    QString m_chosenFilter; // the filter entry of the last dialog answered

    MaskedModel m_fileName{"LAaaaaaa"};
    MaskedModel m_menuName{"LCccccccc"};
    MaskedModel m_length{"09999"};
    SpinModel m_laps{1, 255, 3};
    SpinModel m_level{2, 4, 1};
    SpinModel m_id1{1, 3, 1};
    SpinModel m_id2{0, 255, 3};
    std::string m_tga[3];

    bool m_imgSelected = false;
    QString m_sourceImgText;
    QImage m_preview;
    std::unique_ptr<img::ImgFile> m_extractorDocument;

    std::unique_ptr<img::ImgFile> m_composerDocument;
    int m_stepsOpen = 1; // the rows whose Browse is enabled; 4 with Create IMG File
    QString m_stepText[3];
    bool m_rowHolds[3] = {}; // the row's last import succeeded
    QImage m_composerPreview;
};

} // namespace walk
