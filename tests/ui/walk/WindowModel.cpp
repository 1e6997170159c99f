/*
 * Predicts, without a window, what the real one should do for each gesture of a walk. apply hands
 * a gesture to its handler, which changes the model's tab, focus, fields, documents and in-memory
 * disk, and collects the expected dialogs, boxes and other lines in m_step, which apply returns. A
 * gesture has to pass applicable first, because handlers such as typeText take the focus for
 * granted. File work runs inside guarded, which turns a thrown refusal into the error display;
 * what was changed before the throw stays changed.
 */
#include "ui/walk/WindowModel.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>

#include <QFile>
#include <QLatin1String>
#include <QRegularExpression>

#include "QuarnelVersion.h"
#include "colour/EditorPalettes.h"
#include "colour/PaletteFile.h"
#include "img/ColourReport.h"
#include "img/PaletteRemap.h"
#include "pictures/Pictures.h"
#include "pictures/Png.h"
#include "support/TestSupport.h"
#include "tracklist/Charset.h"
#include "tracklist/TrackList.h"
#include "ui/WindowFixture.h"

namespace walk {

namespace {

using Gesture = Action::Gesture;

const QStringList ImgFilters = {QStringLiteral("IMG File (*.img)"),
                                QStringLiteral("All Files (*)")};
// ask compares filter entries as whole strings, so "Circuits.Bin" here and "Circuits.bin" in the
// list below are two different entries.
const QStringList TrackSaveFilters = {QStringLiteral("Circuits.Bin File (*.bin)"),
                                      QStringLiteral("All Files (*)")};
const QStringList TrackOpenFilters = {QStringLiteral("Circuits.bin File (*.bin)"),
                                      QStringLiteral("All Files (*)")};

// It ends in a letter, so errorDisplay adds the full stop.
const char* const InvalidInput = "Invalid input value.  Use escape key to abandon changes";

// The fields and buttons of the Circuits.bin Composer tab in their focus order (the three
// picture names, display only, are skipped). Before the first and after the last: the tab strip.
constexpr Ctl FocusOrder[] = {Ctl::MenuName, Ctl::CreateBin, Ctl::Laps,    Ctl::Length,  Ctl::Id1,
                              Ctl::Id2,      Ctl::Level,     Ctl::LoadBin, Ctl::FileName};
// The same for the two IMG tabs, whose edits show and never take the focus; a disabled button is
// passed over.
constexpr Ctl ExtractorFocusOrder[] = {
    Ctl::BrowseImg,      Ctl::ExtractImage,  Ctl::ExtractName1,     Ctl::ExtractName2,
    Ctl::ExtractPalette, Ctl::CreatePalette, Ctl::ExtractPalette555};
constexpr Ctl ComposerFocusOrder[] = {Ctl::BrowseImage, Ctl::BrowseName, Ctl::BrowseMirrored,
                                      Ctl::ComposeImg};

// Paths are file-system bytes; the window shows them as Qt decodes them.
QString shownPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The way back from shownPath. Source fields keep the shown form, and comparing them with a
// destination needs the bytes that the disk is keyed by.
std::string filePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Windows-1252 bytes as a control shows them.
QString shown(const std::string& bytes) {
    QString text;
    // The cast to an unsigned byte comes before the lookup, because a plain char may be negative:
    // 0xE9 has to arrive as 233 to become the letter é.
    for (char c : bytes)
        text +=
            QChar(static_cast<char16_t>(tracklist::cp1252ToUnicode(static_cast<std::uint8_t>(c))));
    return text;
}

std::string lowerCase(std::string text) {
    // tolower is defined for unsigned char values, not for the negative ones that a plain char may
    // hold, hence the parameter's type.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Only the path is lowered, so `ending` has to be given in lower case: "TRACK.BIN" then ends with
// ".bin". The length is tested first, as the subtraction would wrap for a path shorter than the
// ending.
bool endsWith(const std::string& path, const char* ending) {
    const std::string lower = lowerCase(path);
    const std::string tail(ending);
    return lower.size() >= tail.size() &&
           lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
}

// The extension a filter entry brings: its one "*.ext" pattern, else the action's.
QString entryExtension(const QString& entry, const QString& actionExtension) {
    // "PNG Images (*.png)" gives "png". "All Files (*)" has no extension and an entry with several
    // patterns does not match, so both fall back to the action's extension.
    static const QRegularExpression OnePattern(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)\\)$"));
    const QRegularExpressionMatch match = OnePattern.match(entry);
    return match.hasMatch() ? match.captured(1) : actionExtension;
}

// The kinds of file beside IMG files. Only a palette may be an image editor's.
enum class FileKind { Raw, Png, Gpl, Act, Pal };

std::optional<FileKind> kindOfWord(const std::string& word) {
    const std::string lower = lowerCase(word);
    if (lower == "raw")
        return FileKind::Raw;
    if (lower == "png")
        return FileKind::Png;
    if (lower == "gpl")
        return FileKind::Gpl;
    if (lower == "act")
        return FileKind::Act;
    if (lower == "pal")
        return FileKind::Pal;
    return std::nullopt;
}

// What a file's name says it is: its extension (any case), raw for any other.
FileKind kindNamed(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder: "/a.png/file" has no extension and counts
    // as raw.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return FileKind::Raw;
    return kindOfWord(path.substr(dot + 1)).value_or(FileKind::Raw);
}

// A file saved is the kind of the filter entry chosen, under "All Files" the kind its name says.
FileKind kindWritten(const std::string& path, const QString& filterEntry) {
    // The empty fallback marks entries without an extension of their own. With the PNG entry
    // chosen, "out.raw" is written as a PNG; under "All Files" the same name gives a raw file.
    const QString extension = entryExtension(filterEntry, QString());
    return extension.isEmpty() ? kindNamed(path)
                               : kindOfWord(extension.toStdString()).value_or(FileKind::Raw);
}

// Also serves as the test for an editor's palette: raw and PNG give no value, and callers branch
// on that.
std::optional<colour::EditorPalette> editorPalette(FileKind kind) {
    switch (kind) {
    case FileKind::Gpl:
        return colour::EditorPalette::Gpl;
    case FileKind::Act:
        return colour::EditorPalette::Act;
    case FileKind::Pal:
        return colour::EditorPalette::Pal;
    default:
        return std::nullopt;
    }
}

// A file read is a PNG when it starts with PNG's signature, whatever its name.
bool pngSigned(const Bytes& bytes) {
    static const Bytes Signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is compared first, so that a file shorter than the eight bytes is not read past
    // its end.
    return bytes.size() >= Signature.size() &&
           std::equal(Signature.begin(), Signature.end(), bytes.begin());
}

// What a palette source is by its bytes: a PNG; a GIMP or JASC palette by its first line (of the
// first 64 bytes, without blanks at either end); an Adobe table with its count by its 772 bytes;
// raw at 768 bytes; otherwise the editor's palette its name says, or raw.
FileKind paletteKindRead(const std::string& path, const Bytes& bytes) {
    if (pngSigned(bytes))
        return FileKind::Png;
    // 64 bytes are enough for either first line and keep a large binary file from being copied
    // whole.
    std::string line(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(
                                                        std::min<std::size_t>(bytes.size(), 64)));
    line = line.substr(0, line.find('\n'));
    // The carriage return counts as a blank, so "JASC-PAL" is found in a file with Windows line
    // ends too.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!line.empty() && blank(line.back()))
        line.pop_back();
    line.erase(0, static_cast<std::size_t>(std::find_if_not(line.begin(), line.end(), blank) -
                                           line.begin()));
    // The text is looked at before the sizes, so a GIMP palette that happens to be 768 bytes long
    // is not taken for a raw one.
    if (line == "GIMP Palette")
        return FileKind::Gpl;
    if (line == "JASC-PAL")
        return FileKind::Pal;
    if (bytes.size() == 772)
        return FileKind::Act;
    if (bytes.size() == colour::RawPaletteBytes)
        return FileKind::Raw;
    // Reached by files that show no kind of their own. short.act, 700 bytes long, is treated as an
    // Adobe table by its name, while a .png name without the signature falls to raw.
    const FileKind named = kindNamed(path);
    return editorPalette(named) ? named : FileKind::Raw;
}

// A picture of a format the window does not read, by its whole header: the walk's folders hold a
// Windows bitmap, "BM" with the file's size and a 40-byte information header after it.
std::optional<std::string> foreignFormat(const Bytes& bytes) {
    const auto le32 = [&bytes](std::size_t at) {
        // The lowest byte comes first: 36 00 00 00 in hexadecimal is 54. The top byte is made
        // unsigned before its shift, which could otherwise reach the sign bit of an int.
        return static_cast<std::uint32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                          (static_cast<std::uint32_t>(bytes[at + 3]) << 24));
    };
    // The length is tested first because the reads at 2 and 14 rely on it; 54 is the 14-byte file
    // header plus the 40-byte information header. A raw picture that merely starts with "BM"
    // passes unless both number fields fit as well.
    if (bytes.size() >= 54 && bytes[0] == 'B' && bytes[1] == 'M' && le32(2) == bytes.size() &&
        le32(14) == 40)
        return "BMP";
    return std::nullopt;
}

// What a picture of another format is told.
void refuseForeign(const std::string& path, const Bytes& bytes) {
    if (const auto format = foreignFormat(bytes))
        throw std::runtime_error("'" + path + "' is a " + *format +
                                 " picture; save it as PNG or raw RGB first");
}

std::string errorField(int code) {
    return "Error : " + std::to_string(code);
}

// Keeps the low eight bits, so 300 would become 44; the track list stores these numbers in single
// bytes.
std::uint8_t lowByte(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

// The text of each character of a UTF-8 text, as key presses carry them.
std::u32string characters(const std::string& utf8) {
    std::u32string out;
    // Goes by UTF-16 units, so a character outside the basic plane arrives as two key presses, one
    // for each surrogate.
    for (QChar c : QString::fromStdString(utf8))
        out += static_cast<char32_t>(c.unicode());
    return out;
}

} // namespace

// What the error display shows for a failure of an operation.
class WindowModel::Refusal {
public:
    // Not derived from std::exception, so a handler for standard exceptions does not catch it;
    // guarded and previewFit each have a separate branch for it.
    explicit Refusal(std::string message) : text(std::move(message)) {}
    std::string text;
};

WindowModel::WindowModel(const Places& places, const std::vector<PoolEntry>& pool,
                         QString errorCaption, std::string scratchFolder, BrokenRule broken)
    : m_places(places), m_errorCaption(std::move(errorCaption)),
      m_scratch(std::move(scratchFolder)), m_broken(broken) {
    // Absent entries get no place on the disk, which is what makes their paths "not found".
    // Version 0 marks a file as the pool made it; write counts up from there.
    for (const PoolEntry& file : pool) {
        if (file.type != PoolEntry::Type::Absent)
            m_disk[path(file.name)] = {file.type, file.bytes, file.readOnly, file.otherUser, 0};
    }
}

WindowModel::~WindowModel() = default;

const std::vector<Caption>& captions() {
    // The captions must match to the last blank: "Track Length (meters) : " and "Track version : "
    // end in one.
    static const std::vector<Caption> All = {
        // Circuits.bin Composer
        {"Circuit_Information_Group", "Circuit Information"},
        {"Track_File_Name_Label", "Track File Name (Min 2 - Max 8 Char) :"},
        {"Track_Menu_Name_Label", "Track Menu Name (Min 2 - Max 9 Char) :"},
        {"Laps_Per_Race_Label", "Number of laps per race (Min 1 - Max 255) :"},
        {"Track_Length_Label", "Track Length (meters) : "},
        {"Track_Level_Label", "Track Level (2 - 4) :"},
        {"Track_Version_Label", "Track version : "},
        {"ID1_Label", "ID1 (1 - 3) :"},
        {"ID2_Label", "ID2 (0 - 255) :"},
        {"Load_Circuit_Bin_Btn", "Load Existing Circuits.bin File"},
        {"Create_Circuit_Bin_Btn", "Create Circuits.bin File"},
        // IMG Extractor
        {"Source_IMG_File_Panel", "Source IMG File"},
        {"Browse_Source_IMG_File_Btn", "Browse"},
        {"File_IMG_Extraction_Panel", "Image Extractions"},
        {"Extract_Circuit_Image_From_IMG_Btn", "Extract Circuit Image"},
        {"Extract_Circuit_Palette_From_IMG_Btn", "Extract Circuit Palette"},
        {"Extract_Circuit_Name_1_From_IMG_Btn", "Extract Circuit Name Normal"},
        {"Extract_Circuit_Name_2_From_IMG_Btn", "Extract Circuit Name Mirrored"},
        {"Empty_IMG_Extraction_Panel", "Other Extractions"},
        {"Create_New_Palette_555_Btn", "Create New Palette.555"},
        {"Extract_Palette_555_Btn", "Extract Palette.555"},
        // IMG Composer
        {"Source_Circuit_Image_File_Panel", "Source Circuit Image File"},
        {"Source_Circuit_Image_File_Btn", "Browse"},
        {"Source_Circuit_Name_File_Panel", "Source Circuit Name File"},
        {"Source_Circuit_Name_File_Btn", "Browse"},
        {"Source_Circuit_Name_Mirrored_File_Panel", "Source Circuit Name Mirrored File"},
        {"Source_Circuit_Name_Mirrored_File_Btn", "Browse"},
        {"Compose_IMG_File_Btn", "Create IMG File"},
    };
    return All;
}

// The order gives the tab numbers used throughout the model: 0, 1 and 2.
QStringList tabTitles() {
    return {QStringLiteral("Circuits.bin Composer"), QStringLiteral("IMG Extractor"),
            QStringLiteral("IMG Composer")};
}

QString windowTitle() {
    // "Quarnel Composer", a blank and the version that the build is made of.
    return QStringLiteral("Quarnel Composer ") + QLatin1String(QuarnelVersion);
}

std::string circuitImageMenuLine() {
    // Every entry is enabled: the menu belongs to the first step, which is always open.
    return std::string("menu ") + CircuitImageMenuName +
           ": Fit colours to Palette.555 (nearest)…; Fit colours to Palette.555 (dithered)…; List "
           "colours not in Palette.555…";
}

// Builds one line with its parts separated by " | ". The heading may itself contain that
// separator, as listColours adds the note on indexed pictures to it.
std::string colourListLine(const QString& title, const QString& picture, const QString& heading,
                           const std::vector<QString>& lines) {
    std::string line = "dialog Unmatched_Colours_Dlg \"" + title.toStdString() +
                       "\": " + picture.toStdString() + " | " + heading.toStdString();
    for (const QString& colour : lines)
        line += " | " + colour.toStdString();
    return line;
}

std::string fitPreviewLine(const QString& picture, bool dithered) {
    return "dialog Fit_Preview_Dlg: " + picture.toStdString() + " | opens on " +
           (dithered ? "dithered" : "nearest");
}

// ---- Gestures ------------------------------------------------------------------------------

bool WindowModel::applicable(const Action& action) const {
    switch (action.gesture) {
    case Gesture::Tab:
    case Gesture::Open:
        return true;
    case Gesture::Click:
    case Gesture::Drop:
        return info(action.control).tab == m_tab;
    case Gesture::Menu:
        // The keys open it from the focused Browse button.
        return m_tab == 2 &&
               (action.way == MenuWay::RightClickField || action.way == MenuWay::RightClickBrowse ||
                m_focus.is(Ctl::BrowseImage));
    case Gesture::Field:
        return info(action.control).tab == 0 && m_tab == 0 &&
               (info(action.control).kind == Kind::Masked ||
                info(action.control).kind == Kind::Spin);
    case Gesture::Type:
        // typeText uses the focused control unchecked, so this condition is what keeps it to a
        // field.
        return m_focus.onField();
    case Gesture::Press:
        // The keys that change tabs work from a control as well as from the tab strip, but need
        // the focus to be somewhere.
        if (tabStep(action.key) != 0)
            return m_focus.where != Focus::Where::Nowhere;
        switch (action.key) {
        case Key::Tab:
        case Key::Backtab:
            // Through the focus order of the tab in front, from the tab strip too.
            return m_focus.where == Focus::Where::TabStrip ||
                   (m_focus.where == Focus::Where::Control && info(m_focus.control).tab == m_tab);
        case Key::Left:
        case Key::Right:
            return m_focus.onField() || m_focus.where == Focus::Where::TabStrip;
        case Key::Space:
            return m_focus.on(Kind::Button);
        // The other keys edit a field or move its cursor, so they need one in focus.
        default:
            return m_focus.onField();
        }
    }
    return false;
}

StepExpectation WindowModel::apply(const Action& action) {
    // Starts each gesture with nothing expected, so that boxes of the previous one cannot leak
    // into it.
    m_step = {};
    switch (action.gesture) {
    case Gesture::Tab:
        clickTab(action.index);
        break;
    case Gesture::Click:
        click(action);
        break;
    case Gesture::Field:
        clickField(action.control);
        break;
    case Gesture::Type:
        typeText(action.text);
        break;
    case Gesture::Press:
        press(action);
        break;
    case Gesture::Drop:
        drop(action.control, action.file, action.entry, action.preview);
        break;
    case Gesture::Open:
        openFile(action.file);
        break;
    case Gesture::Menu:
        openMenu(action);
        break;
    }
    // m_step is a member and would be copied without the move. What the move leaves in it does not
    // matter, as the next call resets it.
    return std::move(m_step);
}

void WindowModel::clickTab(int index) {
    // Clicking the tab already in front checks no field and leaves the focus alone.
    if (index == m_tab)
        return;
    // The Circuits.bin Composer tab is left only once its changed fields pass their checks.
    if (m_tab == 0 && !mayLeaveCircuitsTab())
        return;
    // The focus leaves the hidden tab for the tab strip.
    if (m_focus.where == Focus::Where::Control) {
        // The focus is set directly here, so the spin field has to be told that it is being left,
        // which moveFocus would otherwise do.
        if (info(m_focus.control).kind == Kind::Spin)
            spin(m_focus.control).leave();
        m_focus = {Focus::Where::TabStrip};
    }
    m_tab = index;
}

void WindowModel::click(const Action& action) {
    const Ctl target = action.control;
    // A click that would take the focus from a changed masked field checks it first; a field
    // that fails keeps the focus and the click does nothing.
    if (m_focus.on(Kind::Masked) && enabled(target) && !m_focus.is(target) &&
        !checkField(m_focus.control))
        return;
    // A disabled button neither takes the focus nor triggers the check above, so clicking it
    // leaves even a wrong field undisturbed.
    if (!enabled(target))
        return;
    // The focus moves before the action runs, because a failing check in the action may take it
    // back to a field.
    if (!m_focus.is(target))
        moveFocus(Focus::on(target), false);
    runButton(target, action);
}

void WindowModel::runButton(Ctl target, const Action& action) {
    switch (target) {
    case Ctl::LoadBin:
        guarded([&] {
            // Checked before the dialog opens: with a wrong field the user sees the error and no
            // file dialog.
            if (!mayLeaveCircuitsTab())
                return;
            if (const auto path = ask({true, TrackOpenFilters, "bin", {}}, action))
                loadTrackList(filePath(*path));
        });
        break;
    case Ctl::CreateBin:
        createTrackList(action);
        break;
    case Ctl::BrowseImg:
        browseImg(action);
        break;
    case Ctl::ExtractImage:
    case Ctl::ExtractPalette:
    case Ctl::ExtractName1:
    case Ctl::ExtractName2:
        extract(target, action);
        break;
    case Ctl::CreatePalette:
        createPalette(action);
        break;
    case Ctl::ExtractPalette555:
        extractPalette555(action);
        break;
    case Ctl::BrowseImage:
    case Ctl::BrowseName:
    case Ctl::BrowseMirrored:
        guarded([&] {
            // The control's row decides between the circuit image, row 0, and the two names, rows
            // 1 and 2. Cancelling leaves the row as it was, unlike Browse for the IMG file, which
            // clears its field.
            if (const auto path = ask({true, test::RawOrPngFilters, "raw", {}}, action))
                importStep(info(target).row, filePath(*path));
        });
        break;
    case Ctl::ComposeImg:
        guarded([&] {
            // The dialog comes before the checks, so it is expected even when the destination is
            // refused afterwards.
            const auto path = ask({false, ImgFilters, "img", {}}, action);
            if (!path || !m_composerDocument)
                return;
            // Never over a picture that a source field names, whatever its import gave.
            refuseSameFile(filePath(*path), {filePath(m_stepText[0]), filePath(m_stepText[1]),
                                             filePath(m_stepText[2])});
            write(filePath(*path), m_composerDocument->imgFileBytes());
        });
        break;
    default:
        break;
    }
}

// A field that fails its check keeps the focus, and the click is lost. Entering another field goes
// through moveFocus, while a click into the field already focused is passed to that field's own
// click.
void WindowModel::clickField(Ctl field) {
    if (m_focus.on(Kind::Masked) && !m_focus.is(field) && !checkField(m_focus.control))
        return;
    if (!m_focus.is(field)) {
        moveFocus(Focus::on(field), false);
    } else if (info(field).kind == Kind::Masked) {
        masked(field).click();
    } else {
        spin(field).click();
    }
}

void WindowModel::typeText(const std::string& utf8) {
    const Ctl field = m_focus.control;
    // Each character is applied on its own, and fieldChanged follows every one that alters a
    // masked field. Derived names and the limit of the length thus take effect in the middle of
    // the typing, not at its end.
    for (char32_t c : characters(utf8)) {
        if (info(field).kind == Kind::Spin)
            spin(field).type(c);
        else if (masked(field).type(c))
            fieldChanged(field);
    }
}

void WindowModel::press(const Action& action) {
    const Key key = action.key;
    const Ctl at = m_focus.control;
    if (const int step = tabStep(key)) {
        // The next or the previous tab, round the ends, as a click on it.
        clickTab((m_tab + step + 3) % 3);
        return;
    }
    if (m_focus.where == Focus::Where::TabStrip) {
        // The arrows change the tab, as a click on it does; Tab goes into the tab in front.
        if (key == Key::Left || key == Key::Right)
            clickTab(std::clamp(m_tab + (key == Key::Left ? -1 : 1), 0, 2));
        else if (const std::vector<Ctl> order = focusOrder(); !order.empty())
            moveFocus(Focus::on(key == Key::Tab ? order.front() : order.back()), true);
        return;
    }
    if (key == Key::Space) {
        // The button already has the focus, so neither a move nor a field check is needed before
        // it runs.
        runButton(at, action);
        return;
    }
    if (key == Key::Tab || key == Key::Backtab) {
        // A wrong field holds the focus against Tab in both directions.
        if (info(at).kind == Kind::Masked && !checkField(at))
            return;
        const std::vector<Ctl> order = focusOrder();
        const auto place = std::find(order.begin(), order.end(), at);
        const auto next = key == Key::Tab ? place + 1 : place - 1;
        // Leaving the first control backwards or the last one forwards ends on the tab strip. So
        // does leaving a control that is not in the order because it has been disabled.
        if (place == order.end() || place == (key == Key::Tab ? order.end() - 1 : order.begin()))
            moveFocus({Focus::Where::TabStrip}, true);
        else
            moveFocus(Focus::on(*next), true);
        return;
    }
    if (info(at).kind == Kind::Spin) {
        // Spin fields handle their keys themselves. No fieldChanged follows, since nothing else in
        // the model is derived from them.
        SpinModel& field = spin(at);
        switch (key) {
        case Key::Enter:
            field.selectAll();
            break;
        case Key::Backspace:
            field.backspace();
            break;
        case Key::Delete:
            field.erase();
            break;
        case Key::Home:
            field.home();
            break;
        case Key::End:
            field.end();
            break;
        case Key::Left:
            field.left();
            break;
        case Key::Right:
            field.right();
            break;
        case Key::Up:
            field.step(1);
            break;
        case Key::Down:
            field.step(-1);
            break;
        default: // Escape does nothing here
            break;
        }
        return;
    }
    MaskedModel& field = masked(at);
    // Collects whether the text was altered. Moving the cursor or pressing Enter leaves it false,
    // so the derived values are worked out again only after an edit.
    bool changed = false;
    switch (key) {
    case Key::Escape:
        changed = field.escape();
        break;
    case Key::Enter:
        // check gives true for a wrong field. The focus is already here, so the message is all
        // that is needed, without checkField.
        if (field.check())
            errorDisplay(InvalidInput);
        break;
    case Key::Backspace:
        changed = field.backspace();
        break;
    case Key::Delete:
        changed = field.erase();
        break;
    case Key::Home:
        field.home();
        break;
    case Key::End:
        field.end();
        break;
    case Key::Left:
        field.left();
        break;
    case Key::Right:
        field.right();
        break;
    default: // Up and Down do nothing here
        break;
    }
    if (changed)
        fieldChanged(at);
}

void WindowModel::drop(Ctl target, const std::string& file, MenuEntry menuEntry,
                       PreviewAnswer preview) {
    const std::string dropped = path(file);
    // Only a file is taken; a folder is refused.
    if (const DiskEntry* found = entry(dropped); found && found->type == PoolEntry::Type::Folder)
        return;
    switch (m_tab) {
    case 0:
        // On the first two tabs the whole tab takes the file, so the target plays no part.
        openTrackList(dropped);
        break;
    case 1:
        openImg(dropped);
        break;
    default:
        // A row takes a file only while its Browse is enabled.
        if (const int row = info(target).row; row >= 0 && stepOpen(row)) {
            guarded([&] {
                // Remembered before the import, so the next dialog starts in this folder even if
                // the import fails.
                recordChosen(shownPath(dropped));
                if (row != 0) {
                    importName(row, dropped);
                } else if (importImage(dropped) == img::ImageImportResult::ColourNotInPalette) {
                    // After the box and "Error : 2", the row's menu where the picture was dropped.
                    Action answer;
                    // Only the answer to the preview is filled in. The picture is already known,
                    // so offerMenu opens no file dialog that would need the other members.
                    answer.preview = preview;
                    offerMenu(menuEntry, answer, dropped);
                }
            });
        }
        break;
    }
}

void WindowModel::openFile(const std::string& file) {
    const std::string opened = path(file);
    // Whatever does not end in .bin, in any case of letters, is treated as an IMG file.
    const int tab = endsWith(opened, ".bin") ? 0 : 1;
    clickTab(tab);
    // clickTab may have been stopped by a wrong field. The file is then dropped without being
    // opened or remembered, and the error box is all that shows.
    if (m_tab != tab)
        return;
    if (tab == 0)
        openTrackList(opened);
    else
        openImg(opened);
}

// ---- Circuits.bin Composer ------------------------------------------------------------------

const MaskedModel& WindowModel::masked(Ctl control) const {
    // Any control other than the two names yields the length field, so callers must pass a masked
    // field.
    return control == Ctl::FileName ? m_fileName : control == Ctl::MenuName ? m_menuName : m_length;
}

const SpinModel& WindowModel::spin(Ctl control) const {
    switch (control) {
    case Ctl::Laps:
        return m_laps;
    case Ctl::Level:
        return m_level;
    case Ctl::Id1:
        return m_id1;
    // Stands for Id2 as well as for any control that is no spin field, which callers have to rule
    // out.
    default:
        return m_id2;
    }
}

MaskedModel& WindowModel::masked(Ctl control) {
    // The cast removes just the const that as_const added to this non-const object, and the choice
    // of field stays in one place.
    return const_cast<MaskedModel&>(std::as_const(*this).masked(control));
}

SpinModel& WindowModel::spin(Ctl control) {
    return const_cast<SpinModel&>(std::as_const(*this).spin(control));
}

// Checking stops at the first wrong field, so there is one error box at most and the focus ends on
// that field. With several wrong fields, the one being edited is reported.
bool WindowModel::mayLeaveCircuitsTab() {
    // The field being edited first, then every field the user changed.
    if (m_focus.on(Kind::Masked) && !checkField(m_focus.control))
        return false;
    for (Ctl field : {Ctl::MenuName, Ctl::Length, Ctl::FileName}) {
        if (!checkField(field))
            return false;
    }
    return true;
}

// Gives true for a field in order, the opposite of the model's check.
bool WindowModel::checkField(Ctl field) {
    if (!masked(field).check())
        return true;
    // The field takes the focus back, still remembering what Escape restores.
    if (!m_focus.is(field)) {
        if (m_focus.on(Kind::Spin))
            spin(m_focus.control).leave();
        // Set directly rather than by moveFocus, whose focusIn would start the field's editing
        // afresh.
        m_focus = Focus::on(field);
    }
    errorDisplay(InvalidInput);
    return false;
}

std::vector<Ctl> WindowModel::focusOrder() const {
    std::vector<Ctl> order;
    if (m_tab == 0)
        order.assign(std::begin(FocusOrder), std::end(FocusOrder));
    else if (m_tab == 1)
        order.assign(std::begin(ExtractorFocusOrder), std::end(ExtractorFocusOrder));
    else
        order.assign(std::begin(ComposerFocusOrder), std::end(ComposerFocusOrder));
    // Worked out anew at each call, as buttons open and close. Before an IMG file is chosen, the
    // extractor's order is Browse, Create New Palette.555 and Extract Palette.555; at the start
    // the composer has its first Browse alone.
    std::erase_if(order, [this](Ctl control) { return !enabled(control); });
    return order;
}

// Performs no field check; the callers do that before. The field being left is closed before the
// next one is entered, and `byTab` tells the new field how it was reached.
void WindowModel::moveFocus(Focus to, bool byTab) {
    if (m_focus.on(Kind::Spin))
        spin(m_focus.control).leave();
    m_focus = to;
    if (to.where != Focus::Where::Control)
        return;
    if (info(to.control).kind == Kind::Masked)
        masked(to.control).focusIn(byTab);
    else if (info(to.control).kind == Kind::Spin)
        spin(to.control).focusIn(byTab);
}

void WindowModel::fieldChanged(Ctl field) {
    guarded([&] {
        if (field == Ctl::FileName) {
            // All three picture names are replaced, including those read from a track list, so an
            // edit of the file name discards them.
            const tracklist::TgaNames names = tracklist::deriveTgaNames(m_fileName.text());
            m_tga[0] = names.tga1;
            m_tga[1] = names.tga2;
            m_tga[2] = names.tga3;
        } else if (field == Ctl::Length) {
            const std::string text = m_length.text();
            // An empty length is accepted in silence here, so that the user can clear the field
            // and type anew.
            if (text.empty())
                return;
            const auto value = wholeNumber(text);
            if (!value)
                throw Refusal("'" + text + "' is not a valid integer value");
            // Reading 70000, the field is set to 65535, the largest value that fits the record's
            // 16 bits. The call of itself ends at once, since 65535 is not above the limit.
            if (*value > 65535) {
                m_length.setText("65535");
                fieldChanged(Ctl::Length);
            }
        }
    });
}

void WindowModel::loadTrackList(const std::string& path) {
    const auto outcome = tracklist::decodeTrackList(readable(path).bytes);
    // A file that is no track list changes nothing and shows no message, whereas an unreadable one
    // throws in the line before and is reported by the caller's guarded.
    if (!outcome)
        return;
    // The file name first: the picture names it derives are then replaced by those read.
    m_fileName.setText(outcome->fileName);
    // setText does not work out the picture names, so the consequence of the change is applied by
    // hand, as after typing.
    fieldChanged(Ctl::FileName);
    m_menuName.setText(outcome->menuName);
    m_tga[0] = outcome->tga1;
    m_tga[1] = outcome->tga2;
    m_tga[2] = outcome->tga3;
    // Where the file carries no usable numbers, the five number fields keep what they showed,
    // although the names have already been replaced.
    if (const auto& numbers = outcome->numberFields) {
        m_id1.setValue(numbers->id1);
        m_id2.setValue(numbers->id2);
        m_length.setText(std::to_string(numbers->length));
        fieldChanged(Ctl::Length);
        m_laps.setValue(numbers->laps);
        m_level.setValue(numbers->level);
    }
}

void WindowModel::createTrackList(const Action& answer) {
    guarded([&] {
        // Wrong fields stop the action before a dialog is shown.
        if (!mayLeaveCircuitsTab())
            return;
        // "Circuits.bin" is proposed each time, whatever name was saved last.
        const auto path = ask({false, TrackSaveFilters, "bin", "Circuits.bin"}, answer);
        if (!path)
            return;
        tracklist::TrackRecord record;
        record.fileName = m_fileName.text();
        record.menuName = m_menuName.text();
        record.tga1 = m_tga[0];
        record.tga2 = m_tga[1];
        record.tga3 = m_tga[2];
        record.id1 = lowByte(m_id1.value());
        record.id2 = lowByte(m_id2.value());
        record.laps = lowByte(m_laps.value());
        record.level = lowByte(m_level.value());
        // The length is turned into a number only after the dialog, so a refusal here follows an
        // answered dialog and nothing is written.
        const auto length = wholeNumber(m_length.text());
        if (!length)
            throw Refusal("'" + m_length.text() + "' is not a valid integer value");
        record.length = static_cast<std::uint16_t>(*length & 0xFFFF);
        const std::string bytes = tracklist::encodeTrackList(record);
        write(filePath(*path), Bytes(bytes.begin(), bytes.end()));
    });
}

void WindowModel::openTrackList(const std::string& path) {
    guarded([&] {
        // The check comes first: a file refused for a wrong field is not remembered as chosen.
        if (!mayLeaveCircuitsTab())
            return;
        recordChosen(shownPath(path));
        loadTrackList(path);
    });
}

// ---- IMG Extractor ---------------------------------------------------------------------------

void WindowModel::browseImg(const Action& answer) {
    guarded([&] {
        if (const auto path = ask({true, ImgFilters, "img", {}}, answer)) {
            loadImg(filePath(*path));
        } else {
            // Cancelling the dialog deselects the IMG file: its field and preview are emptied, and
            // the four extract buttons are disabled again.
            m_imgSelected = false;
            m_sourceImgText.clear();
            m_preview = QImage();
        }
    });
}

void WindowModel::openImg(const std::string& path) {
    guarded([&] {
        recordChosen(shownPath(path));
        loadImg(path);
    });
}

// The selection is set before the outcome is known, so the extract buttons are enabled even after
// a failed load. Each load starts with a fresh document, and no content of the previous IMG file
// carries over.
void WindowModel::loadImg(const std::string& path) {
    m_imgSelected = true;
    m_sourceImgText = shownPath(path);
    m_preview = QImage();
    m_extractorDocument = std::make_unique<img::ImgFile>();
    // A folder counts as no file.
    const img::LoadResult result =
        regularFile(path) ? m_extractorDocument
                                ->loadImgFile(entry(path)->bytes,
                                              static_cast<std::int64_t>(entry(path)->bytes.size()))
                                .result
                          : img::LoadResult::NoSuchFile;
    if (result != img::LoadResult::Loaded) {
        // The error text takes the place of the path in the same field, and the preview stays
        // empty.
        m_sourceImgText = QString::fromStdString(errorField(img::resultCode(result)));
    } else {
        // The page that quarnel-cli's preview draws, at its own size, labelled where a font has
        // the labels' characters.
        const pictures::GuiSession gui;
        m_preview = pictures::previewPicture(*m_extractorDocument, 1, gui.hasFont());
    }
}

void WindowModel::extract(Ctl button, const Action& answer) {
    guarded([&] {
        const bool palette = button == Ctl::ExtractPalette;
        // Only the palette can be written in an editor's format, so it alone gets the longer list
        // of filters.
        const auto chosen =
            ask({false, palette ? test::PaletteFilters : test::RawOrPngFilters, "raw", {}}, answer);
        if (!chosen || !m_extractorDocument)
            return;
        const img::ImgFile& document = *m_extractorDocument;
        const std::string destination = filePath(*chosen);
        // Never over the IMG file that the source field names.
        refuseSameFile(destination, {filePath(m_sourceImgText)});
        // ask has just stored the chosen filter entry in m_chosenFilter, so this line has to
        // follow it.
        const FileKind kind = kindWritten(destination, m_chosenFilter);
        const bool asPng = kind == FileKind::Png;
        switch (button) {
        case Ctl::ExtractImage: {
            // Never more rows than the document holds, whatever its header says.
            const int width = document.width();
            // 48960 is 288 x 170 pixels: at a width of 288, a header claiming 200 rows is held to
            // 170. A width of 0 gives a height of 0 instead of a division by zero.
            const int height = width == 0 ? 0 : std::min<int>(document.height(), 48960 / width);
            const std::size_t count =
                static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
            // The circuit image replaces a read-only destination too; an editor's palette's name
            // gives a raw file, as any other name does. A picture that makes no PNG (no rows) is
            // refused naming the destination.
            Bytes bytes;
            if (!asPng) {
                bytes = document.circuitImageRgb();
            } else {
                try {
                    bytes = pictures::encodeIndexedPng(
                        width, height,
                        std::span<const std::uint8_t>(document.pixels().data(), count),
                        document.paletteRgb());
                } catch (const std::runtime_error& error) {
                    throw std::runtime_error("'" + destination +
                                             "' could not be encoded as a PNG: " + error.what());
                }
            }
            write(destination, bytes, true);
            break;
        }
        case Ctl::ExtractPalette:
            // An editor's format comes first; otherwise the 256 colours go out as a PNG of 16 x 16
            // pixels or as raw triples.
            if (const auto format = editorPalette(kind))
                write(destination,
                      colour::editorPaletteBytes(*format, document.circuitPaletteRgb()));
            else
                write(destination,
                      asPng ? pictures::encodeRgbPng(16, 16, document.circuitPaletteRgb())
                            : document.circuitPaletteRgb());
            break;
        default: {
            // The two name buttons share this branch and differ in the image they pick. A name has
            // no editor's format, so any kind but PNG gives raw bytes of 68 x 17 pixels.
            const img::NameImage which =
                button == Ctl::ExtractName1 ? img::NameImage::Normal : img::NameImage::Mirrored;
            write(destination, asPng
                                   ? pictures::encodeRgbPng(68, 17, document.circuitNameRgb(which))
                                   : document.circuitNameRgb(which));
            break;
        }
        }
    });
}

void WindowModel::createPalette(const Action& answer) {
    guarded([&] {
        const auto chosen = ask({true, test::PaletteFilters, "raw", {}}, answer);
        if (!chosen)
            return;
        const std::string source = filePath(*chosen);
        const Bytes& bytes = readable(source).bytes;
        const auto size = static_cast<std::int64_t>(bytes.size());
        // Without a value nothing is written. All the reading is finished before the write, so the
        // source may even be Palette.555 itself.
        std::optional<Bytes> words;
        // Comes before the kind is worked out, because a bitmap would otherwise count as a raw
        // palette of the wrong size and be passed over in silence.
        refuseForeign(source, bytes);
        const FileKind kind = paletteKindRead(source, bytes);
        if (kind == FileKind::Raw) {
            // A raw file of any other size than 768 bytes converts nothing, without a word.
            words = colour::palette555FromRaw(bytes, size);
        } else {
            Bytes raw;
            if (const auto format = editorPalette(kind)) {
                try {
                    raw = colour::readEditorPalette(*format, bytes, size);
                } catch (const platform::BadContent& refusal) {
                    // The reader's complaint is given the file's path and rethrown as a refusal,
                    // so the box names the file.
                    throw Refusal(refusal.about(source).what());
                }
            } else {
                raw = pictures::decodePng(bytes, pictures::PalettePngSize, source).triples;
            }
            // Editor palettes and PNGs have become plain triples by now, and one conversion serves
            // them all. Failing here is reported, unlike for a raw file.
            words = colour::palette555FromRaw(raw, colour::RawPaletteBytes);
            if (!words)
                throw Refusal("'" + source + "' holds no palette of 256 colours");
        }
        // With this rule broken, the model expects Palette.555 to stay as it is, in contrast to a
        // window that writes it.
        if (words && m_broken != BrokenRule::CreatePaletteWritesNothing)
            write(palettePath(), *words);
    });
}

void WindowModel::extractPalette555(const Action& answer) {
    guarded([&] {
        const auto chosen = ask({false, test::PaletteFilters, "raw", {}}, answer);
        if (!chosen)
            return;
        const std::string destination = filePath(*chosen);
        // Read after the dialog, so a missing Palette.555 is reported only once a destination has
        // been chosen.
        const Bytes& bytes = readable(palettePath()).bytes;
        const colour::Palette555Contents palette =
            colour::palette555FromBytes(bytes, static_cast<std::int64_t>(bytes.size()));
        const FileKind kind = kindWritten(destination, m_chosenFilter);
        const auto format = editorPalette(kind);
        const bool asPng = kind == FileKind::Png;
        if (format || asPng) {
            // Only a raw palette may come from a Palette.555 of the wrong size: empty.
            if (bytes.size() != colour::Palette555Bytes)
                throw Refusal("'" + palettePath() + "' is " + std::to_string(palette.fileSize) +
                              " bytes, but a Palette.555 must be exactly 512 bytes");
            const Bytes raw = colour::rawFromPalette(palette.words());
            write(destination, format ? colour::editorPaletteBytes(*format, raw)
                                      : pictures::encodeRgbPng(16, 16, raw));
        } else {
            // A Palette.555 of 511 or 600 bytes gives an empty raw file, and this too replaces a
            // file already there.
            write(destination, bytes.size() == colour::Palette555Bytes
                                   ? colour::rawFromPalette(palette.words())
                                   : Bytes());
        }
    });
}

// ---- IMG Composer ------------------------------------------------------------------------------

void WindowModel::importStep(int row, const std::string& path) {
    if (row == 0)
        importImage(path);
    else
        importName(row, path);
}

void WindowModel::openMenu(const Action& action) {
    // A right click on Browse gives it the focus first; one on the field, display only, does
    // not.
    if (action.way == MenuWay::RightClickBrowse && !m_focus.is(Ctl::BrowseImage))
        moveFocus(Focus::on(Ctl::BrowseImage), false);
    // One guarded around the whole menu catches failures of the listing as well as of the import.
    guarded([&] { offerMenu(action.entry, action); });
}

void WindowModel::offerMenu(MenuEntry entry, const Action& answer,
                            const std::optional<std::string>& dropped) {
    // Noted before the entry is looked at, since the menu appears even when it is dismissed.
    m_step.shown.push_back(circuitImageMenuLine());
    if (entry == MenuEntry::Dismiss)
        return;
    // The picture dropped, or else the one chosen as Browse chooses it.
    // A fit's dialog opens on "PNG Images": a painted picture is almost always one.
    std::optional<std::string> picture = dropped;
    if (!picture) {
        // For the list the start entry is empty, so the dialog opens on the remembered filter. For
        // a fit the given entry wins, and ask then leaves the remembered filter alone.
        const QString start =
            entry == MenuEntry::List ? QString() : QStringLiteral("PNG Images (*.png)");
        if (const auto chosen = ask({true, test::RawOrPngFilters, "raw", {}, start}, answer))
            picture = filePath(*chosen);
    }
    if (!picture)
        return;
    if (entry == MenuEntry::List) {
        listColours(*picture);
        return;
    }
    const img::RemapMode shown =
        entry == MenuEntry::Nearest ? img::RemapMode::Nearest : img::RemapMode::Dither;
    // No value means that the preview was cancelled, and nothing is imported. The preview worked
    // on its own document, so the import does the whole job again on the real one.
    if (const auto kept = previewFit(*picture, shown, answer.preview))
        importImage(*picture, *kept);
}

std::optional<img::RemapMode> WindowModel::previewFit(const std::string& path, img::RemapMode shown,
                                                      PreviewAnswer answer) {
    // Both fits are made on a document of their own; where the import with the remap would not
    // succeed (no such file, another format, a PNG of the wrong size, a height out of range, a
    // missing or short Palette.555), no preview shows and the import answers.
    img::ImgFile scratch;
    img::initComposerHeader(scratch);
    const img::ImgFile::PaletteReader readPalette = [this] {
        const Bytes& bytes = readable(palettePath()).bytes;
        return colour::palette555FromBytes(bytes, static_cast<std::int64_t>(bytes.size()));
    };
    try {
        // Giving back the mode where no preview can be made sends the caller on to the import,
        // which meets the same failure and shows its message. That is why the two catch branches
        // below return it as well.
        if (!regularFile(path))
            return shown;
        const Picture picture = readPicture(path);
        if (scratch.importCircuitImageRgb(picture.triples, picture.size, readPalette, shown)
                .result != img::ImageImportResult::Imported)
            return shown;
    } catch (const Refusal&) {
        return shown;
    } catch (const std::exception&) {
        return shown;
    }
    // Reached only after a trial import succeeded, so a line here means that a preview is really
    // expected.
    m_step.shown.push_back(fitPreviewLine(shownPath(path), shown == img::RemapMode::Dither));
    switch (answer) {
    case PreviewAnswer::KeepShown:
        return shown;
    case PreviewAnswer::KeepNearest:
        return img::RemapMode::Nearest;
    case PreviewAnswer::KeepDithered:
        return img::RemapMode::Dither;
    case PreviewAnswer::Cancel:
        break;
    }
    return std::nullopt;
}

QImage WindowModel::composerPreview(int row) const {
    // The rows share one preview of the whole document, shown only for a row whose last import
    // succeeded. A row outside 0 to 2 gives a null image.
    return row >= 0 && row < 3 && m_rowHolds[row] ? m_composerPreview : QImage();
}

void WindowModel::drawComposerPreview() {
    if (!m_composerDocument)
        return;
    // The page that the IMG Extractor shows of an IMG it opened.
    const pictures::GuiSession gui;
    m_composerPreview = pictures::previewPicture(*m_composerDocument, 1, gui.hasFont());
}

std::size_t WindowModel::Picture::picturePixels() const {
    const auto whole = static_cast<std::size_t>(std::max<std::int64_t>(size, 0));
    // The smallest of three limits counts: the triples present, the stated size and whole rows of
    // 288 pixels. For 146980 bytes these are 48993, 48993 and 48960, so the 100 bytes after row
    // 170 are not counted.
    return std::min({triples.size() / 3, whole / 3, 288 * (whole / 864)});
}

// The path must name a regular file, since its entry is used without a null check. A foreign
// format or a PNG that cannot be used throws, so a returned picture is ready for matching.
WindowModel::Picture WindowModel::readPicture(const std::string& path) const {
    Picture picture;
    const Bytes& bytes = entry(path)->bytes;
    refuseForeign(path, bytes);
    if (!pngSigned(bytes)) {
        // For a raw file the bytes are the triples, and their number need not be a multiple of a
        // row or even of a pixel.
        picture.triples = bytes;
        picture.size = static_cast<std::int64_t>(bytes.size());
        return picture;
    }
    // A PNG of the wrong size is refused before the document changes.
    picture.png = pictures::decodePng(bytes, pictures::CircuitImagePngSize, path);
    picture.indexed = picture.png.indexed;
    picture.triples = picture.png.triples;
    picture.size = static_cast<std::int64_t>(picture.triples.size());
    picture.notOpaque = picture.png.notOpaque;
    return picture;
}

// Why an import failed, below its box: the size found and the sizes accepted (the picture's
// height, Palette.555's size), or for a missing picture "File not found." after its path.
std::string WindowModel::importReason(const img::ImageImportOutcome& outcome,
                                      const std::string& path) const {
    switch (outcome.result) {
    case img::ImageImportResult::NoSuchFile: {
        // A folder is on the disk without being a picture, and the text tells it apart from a path
        // with nothing behind it.
        const DiskEntry* there = entry(path);
        return path + (there ? ": Not a regular file." : ": File not found.");
    }
    case img::ImageImportResult::HeightOutOfRange: {
        const std::size_t size = entry(path)->bytes.size();
        // For 144287 bytes this gives 166 rows and 863 bytes more, one byte short of the lowest
        // height.
        const std::size_t rows = size / 864;
        const std::size_t rest = size % 864;
        const std::string found =
            rows == 0 ? "less than one row of 864 bytes"
                      : std::to_string(rows) + (rows == 1 ? " row" : " rows") + " of 864 bytes" +
                            (rest == 0 ? "" : " and " + std::to_string(rest) + " bytes more");
        return "'" + path + "' is " + std::to_string(size) + " bytes (" + found +
               "), but a raw circuit image is 167 to 170 rows of 864 bytes (288 pixels of 3 "
               "bytes): 144288 to 146880 bytes.";
    }
    case img::ImageImportResult::BadPalette:
        // The size is read again for the text. The palette was readable during the import, or that
        // would have thrown instead of giving this result.
        return "'" + palettePath() + "' is " +
               std::to_string(readable(palettePath()).bytes.size()) +
               " bytes, but a Palette.555 must be at least 512 bytes: 256 colours of 2 bytes.";
    default:
        return "";
    }
}

// The line about a raw picture's bytes after its last whole row, once its pixels were matched.
std::string WindowModel::beyondRows(const img::ImageImportOutcome& outcome, const Picture& picture,
                                    const std::string& path) const {
    // Both outcomes come after the colours were compared. For the earlier failures importReason
    // explains the cause, and this line would only distract.
    const bool matched = outcome.result == img::ImageImportResult::Imported ||
                         outcome.result == img::ImageImportResult::ColourNotInPalette;
    const auto size = static_cast<std::size_t>(std::max<std::int64_t>(picture.size, 0));
    const std::size_t beyond = size % 864;
    if (!matched || beyond == 0)
        return {};
    const std::string line = "'" + path + "' has " + std::to_string(beyond) +
                             (beyond == 1 ? " byte" : " bytes") + " after its " +
                             std::to_string(size / 864) + " whole rows of 864 bytes: ";
    // The tests go from the most limited case on: 1 or 2 bytes make no pixel, a fit drops the
    // rest, and otherwise it is counted in pixels. 100 bytes beyond the rows are 33 pixels, the
    // odd byte being ignored.
    if (beyond < 3)
        return line + "too few for a pixel, they were left out.";
    if (outcome.remapped)
        return line + "they were left out, as the IMG file keeps no pixel beyond its rows.";
    return line + "they were taken as " + std::to_string(beyond / 3) +
           (beyond / 3 == 1 ? " pixel" : " pixels") +
           " beyond the picture, which the IMG file does not keep.";
}

void WindowModel::listColours(const std::string& path) {
    // Matched as the import matches it, into a document of its own: the one being composed stays
    // as it is. An indexed picture's colours too: only its import keeps its own palette.
    img::ImgFile scratch;
    img::initComposerHeader(scratch);
    const img::ImgFile::PaletteReader readPalette = [this] {
        const Bytes& bytes = readable(palettePath()).bytes;
        return colour::palette555FromBytes(bytes, static_cast<std::int64_t>(bytes.size()));
    };
    img::ImageImportOutcome outcome;
    // Stands for a path that is no regular file; any other outcome replaces it.
    outcome.result = img::ImageImportResult::NoSuchFile;
    Picture picture;
    if (regularFile(path)) {
        picture = readPicture(path);
        outcome = scratch.importCircuitImageRgb(picture.triples, picture.size, readPalette);
    }
    const std::string indexed =
        picture.indexed ? "An indexed picture keeps its own palette when imported; only a fit "
                          "matches its colours against Palette.555."
                        : "";
    if (outcome.result == img::ImageImportResult::ColourNotInPalette) {
        // Keeps the count within the 256 entries of a palette before it limits the comparison.
        const std::int32_t usable = std::clamp<std::int32_t>(scratch.paletteCount(), 0, 256);
        const std::vector<img::UnmatchedColour> colours =
            img::reportUnmatchedColours(picture.triples.data(), picture.picturePixels(),
                                        img::ImgWidth, scratch.palette(), usable);
        std::vector<QString> lines;
        for (const img::UnmatchedColour& colour : colours)
            lines.push_back(
                QString::fromStdString(img::unmatchedColourText(colour, scratch.palette())));
        QString heading = QString::fromStdString(img::colourReportHeading(colours.size(), usable));
        if (!indexed.empty())
            heading += QStringLiteral(" | ") + QString::fromStdString(indexed);
        m_step.shown.push_back(colourListLine(QStringLiteral("Colours not in Palette.555"),
                                              shownPath(path), heading, lines));
    } else if (outcome.result == img::ImageImportResult::Imported) {
        // The note on indexed pictures goes below the box here, and into the heading where there
        // is a list.
        box(ui::BoxKind::Information, "Every colour of the picture is in Palette.555.", indexed);
    } else if (outcome.box) {
        box(outcome.box->kind == img::MessageKind::Information ? ui::BoxKind::Information
                                                               : ui::BoxKind::Error,
            outcome.box->text, importReason(outcome, path));
    } else {
        box(ui::BoxKind::Error, errorField(img::resultCode(outcome.result)),
            importReason(outcome, path));
    }
}

img::ImageImportResult WindowModel::importImage(const std::string& path,
                                                std::optional<img::RemapMode> remap) {
    if (!m_composerDocument) {
        // Made by the first attempt and kept even if that fails, so later imports add to the same
        // document.
        m_composerDocument = std::make_unique<img::ImgFile>();
        img::initComposerHeader(*m_composerDocument);
    }
    img::ImgFile& document = *m_composerDocument;
    // The path is set before anything can throw. After an exception the field thus still shows the
    // path, while a failure given as a result replaces it with the error number further down.
    m_stepText[0] = shownPath(path);
    // Cleared first, so a row whose import fails or throws no longer offers a preview.
    m_rowHolds[0] = false;
    // The rows' hover shows the document as the import left it, even one that raised.
    const RedrawOnExit redraw{*this};
    const img::ImgFile::PaletteReader readPalette = [this] {
        const Bytes& bytes = readable(palettePath()).bytes;
        return colour::palette555FromBytes(bytes, static_cast<std::int64_t>(bytes.size()));
    };
    img::ImageImportOutcome outcome;
    outcome.result = img::ImageImportResult::NoSuchFile;
    Picture picture;
    if (regularFile(path)) {
        picture = readPicture(path);
        // An indexed picture needs no Palette.555 when it is imported as it is, so a missing
        // palette file does not stop it.
        if (picture.indexed && !remap) {
            // Its indices and its own palette; a fit matches its colours instead.
            document.placeIndexedImage(picture.png.height, picture.png.indices,
                                       picture.png.palette);
            outcome.result = img::ImageImportResult::Imported;
            outcome.box = img::imageImportedMessage();
        } else {
            outcome =
                document.importCircuitImageRgb(picture.triples, picture.size, readPalette, remap);
        }
    }
    // Below the box's text: why it failed, what a fit changed, the pixels not opaque, and the
    // bytes after a raw picture's last whole row.
    std::vector<std::string> detail;
    const std::string reason = importReason(outcome, path);
    if (!reason.empty())
        detail.push_back(reason);
    if (outcome.result == img::ImageImportResult::Imported) {
        if (outcome.remapped)
            detail.push_back(img::remapSummaryText(*remap, *outcome.remapped));
        if (picture.notOpaque > 0)
            detail.push_back(std::to_string(picture.notOpaque) +
                             (picture.notOpaque == 1 ? " pixel is" : " pixels are") +
                             " not opaque: their colour is taken as it is, the transparency "
                             "ignored.");
    }
    if (const std::string beyond = beyondRows(outcome, picture, path); !beyond.empty())
        detail.push_back(beyond);
    std::string lines;
    // The line break goes between the lines only, so a single reason has none after it.
    for (const std::string& line : detail)
        lines += (lines.empty() ? "" : "\n") + line;
    if (outcome.box)
        box(outcome.box->kind == img::MessageKind::Information ? ui::BoxKind::Information
                                                               : ui::BoxKind::Error,
            outcome.box->text, lines);
    if (outcome.result != img::ImageImportResult::Imported)
        m_stepText[0] = QString::fromStdString(errorField(img::resultCode(outcome.result)));
    else
        m_stepsOpen = std::max(m_stepsOpen, 2);
    m_rowHolds[0] = outcome.result == img::ImageImportResult::Imported;
    return outcome.result;
}

void WindowModel::importName(int row, const std::string& path) {
    // The names go into the document that an image import creates; before that there is nothing to
    // put them in.
    if (!m_composerDocument)
        return;
    // As with the image, an exception leaves the path in the field, and the row then counts as
    // empty.
    m_stepText[row] = shownPath(path);
    m_rowHolds[row] = false;
    const RedrawOnExit redraw{*this};
    const img::NameImage which = row == 1 ? img::NameImage::Normal : img::NameImage::Mirrored;
    img::NameImportResult result = img::NameImportResult::NoSuchFile;
    if (regularFile(path)) {
        const Bytes& bytes = entry(path)->bytes;
        refuseForeign(path, bytes);
        if (pngSigned(bytes)) {
            const pictures::PngPicture picture =
                pictures::decodePng(bytes, pictures::NameImagePngSize, path);
            // PNG and raw bytes meet in the same import; the PNG's size has been settled by the
            // decoder, while the import judges the raw length itself. A name shows no box, only
            // the error in its field.
            result = m_composerDocument
                         ->importCircuitNameRgb(which, picture.triples,
                                                static_cast<std::int64_t>(picture.triples.size()))
                         .result;
        } else {
            result =
                m_composerDocument
                    ->importCircuitNameRgb(which, bytes, static_cast<std::int64_t>(bytes.size()))
                    .result;
        }
    }
    if (result != img::NameImportResult::Imported)
        m_stepText[row] = QString::fromStdString(errorField(img::resultCode(result)));
    else
        m_stepsOpen = std::max(m_stepsOpen, row + 2);
    m_rowHolds[row] = result == img::NameImportResult::Imported;
}

// ---- What the tabs show ------------------------------------------------------------------------

QString WindowModel::text(Ctl control) const {
    switch (control) {
    case Ctl::FileName:
        return shown(m_fileName.display());
    case Ctl::MenuName:
        return shown(m_menuName.display());
    case Ctl::Length:
        return shown(m_length.display());
    case Ctl::Laps:
    case Ctl::Level:
    case Ctl::Id1:
    case Ctl::Id2:
        return QString::fromStdString(spin(control).text());
    case Ctl::Tga1:
        return shown(m_tga[0]);
    case Ctl::Tga2:
        return shown(m_tga[1]);
    case Ctl::Tga3:
        return shown(m_tga[2]);
    case Ctl::SourceImg:
        return m_sourceImgText;
    case Ctl::ImageEdit:
    case Ctl::NameEdit:
    case Ctl::MirroredEdit:
        return m_stepText[info(control).row];
    // Buttons and other controls without a text of their own give an empty one.
    default:
        return {};
    }
}

bool WindowModel::enabled(Ctl control) const {
    switch (control) {
    case Ctl::Tga1:
    case Ctl::Tga2:
    case Ctl::Tga3:
    case Ctl::SourceImg:
    case Ctl::ImageEdit:
    case Ctl::NameEdit:
    case Ctl::MirroredEdit:
        return false; // display only
    case Ctl::ExtractImage:
    case Ctl::ExtractPalette:
    case Ctl::ExtractName1:
    case Ctl::ExtractName2:
        // Follows the choice of a file, not the success of its load.
        return m_imgSelected;
    case Ctl::BrowseName:
        return stepOpen(1);
    case Ctl::BrowseMirrored:
        return stepOpen(2);
    case Ctl::ComposeImg:
        return stepOpen(3);
    default:
        return true;
    }
}

// No value while a button or the tab strip has the focus, as neither has a text cursor.
std::optional<Cursor> WindowModel::cursor() const {
    if (m_focus.on(Kind::Masked))
        return masked(m_focus.control).cursor();
    if (m_focus.on(Kind::Spin))
        return spin(m_focus.control).cursor();
    return std::nullopt;
}

// ---- Dialogs and boxes -------------------------------------------------------------------------

std::optional<QString> WindowModel::ask(const Dialog& dialog, const Action& answer) {
    // Open and save dialogs remember their file name and filter separately, but share the last
    // folder.
    DialogMemory& memory = dialog.open ? m_openMemory : m_saveMemory;
    if (!dialog.proposedName.isEmpty())
        memory.fileName = dialog.proposedName;
    ui::DialogRequest request;
    request.kind = dialog.open ? ui::DialogKind::Open : ui::DialogKind::Save;
    request.filters = dialog.filters;
    // The entry chosen last time where this dialog has it, else the one at the same place.
    request.selectedFilter = dialog.filters.contains(memory.filter)
                                 ? memory.filter
                                 : dialog.filters.value(memory.filterIndex, dialog.filters.first());
    // An empty start entry is in no list, so it leaves the remembered choice in force.
    const bool started = dialog.filters.contains(dialog.startEntry);
    if (started)
        request.selectedFilter = dialog.startEntry;
    request.defaultSuffix = entryExtension(request.selectedFilter, dialog.extension);
    request.actionExtension = dialog.extension;
    request.directory = m_lastDirectory.isEmpty() ? shownPath(m_places.program) : m_lastDirectory;
    request.proposedName = memory.fileName;
    // Recorded before the answer is looked at, as a cancelled dialog has been shown too.
    m_step.dialogs.push_back(request);
    // An empty file name stands for Cancel. The memory keeps its filter and folder, though a
    // proposed name has already been stored in it.
    if (answer.file.empty())
        return std::nullopt;
    const QString chosen = shownPath(path(answer.file));
    // The remainder brings a number too large for this dialog back into its list: 5 becomes 1 with
    // two entries.
    const int entry = answer.filter % static_cast<int>(dialog.filters.size());
    memory.fileName = chosen;
    if (!started) {
        memory.filter = dialog.filters[entry];
        memory.filterIndex = entry;
    }
    // Set even when the memory is not, since it decides the format of the file about to be
    // written.
    m_chosenFilter = dialog.filters[entry];
    // Saving leaves the folder for the next dialog unchanged; opening moves it.
    if (dialog.open)
        recordChosen(chosen);
    return chosen;
}

void WindowModel::recordChosen(const QString& path) {
    m_openMemory.fileName = path;
    // "/a/b/c.img" leaves "/a/b/". Without a slash the result is empty, and ask then starts in the
    // program folder.
    m_lastDirectory = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

void WindowModel::box(ui::BoxKind kind, const std::string& text, const std::string& detail) {
    m_step.boxes.push_back(
        {kind,
         kind == ui::BoxKind::Information ? QStringLiteral("Information") : QStringLiteral("Error"),
         QString::fromStdString(text), QString::fromStdString(detail)});
}

void WindowModel::errorDisplay(const std::string& message) {
    // The message, and a full stop unless it ends in one or below.
    const bool stop = !message.empty() && static_cast<unsigned char>(message.back()) > '.';
    m_step.boxes.push_back({ui::BoxKind::ErrorDisplay, m_errorCaption,
                            QString::fromStdString(message + (stop ? "." : "")), QString()});
}

template <typename Handler> void WindowModel::guarded(Handler handler) {
    // A return inside the handler merely ends that handler. Changes made before a throw are not
    // undone, so handlers put their checks ahead of the write.
    try {
        handler();
    } catch (const Refusal& refusal) {
        errorDisplay(refusal.text);
    } catch (const std::exception& error) {
        errorDisplay(error.what());
    }
}

// ---- The disk ----------------------------------------------------------------------------------

const DiskEntry* WindowModel::entry(const std::string& path) const {
    // The result points into the disk itself, so a later write to the same path changes what it
    // shows.
    const auto found = m_disk.find(path);
    return found == m_disk.end() ? nullptr : &found->second;
}

// False for a folder as well as for a missing path; callers use it before they read an entry's
// bytes directly.
bool WindowModel::regularFile(const std::string& path) const {
    const DiskEntry* found = entry(path);
    return found && found->type == PoolEntry::Type::File;
}

bool WindowModel::folderExists(const std::string& folder) const {
    if (folder == m_places.pool || folder == m_places.program || folder == m_places.data)
        return true;
    // Folders are asked for with their trailing slash but kept on the disk without it, so the last
    // character is dropped.
    const DiskEntry* found = entry(folder.substr(0, folder.size() - 1));
    return found && found->type == PoolEntry::Type::Folder;
}

const DiskEntry& WindowModel::readable(const std::string& path) const {
    const DiskEntry* found = entry(path);
    // A missing file in a folder that exists is "not found", while a path through a missing
    // folder, such as nofolder/out.raw, is invalid.
    if (!found)
        throw Refusal(folderExists(path.substr(0, path.rfind('/') + 1)) ? "File not found"
                                                                        : "Invalid filename");
    if (found->type == PoolEntry::Type::Folder)
        throw Refusal("File access denied");
    return *found;
}

bool WindowModel::sameFile(const std::string& a, const std::string& b) const {
    // The walk's paths are spelt one way each, so one file has one path. A folder is no file; a
    // name not there yet is the file it would make, where its folder exists.
    if (a != b)
        return false;
    const DiskEntry* found = entry(a);
    return found ? found->type == PoolEntry::Type::File
                 : folderExists(a.substr(0, a.rfind('/') + 1));
}

void WindowModel::refuseSameFile(const std::string& destination,
                                 const std::vector<std::string>& sources) const {
    // Called before the write, so the throw leaves the source untouched. A field that shows an
    // error number instead of a path matches no destination.
    for (const std::string& source : sources) {
        if (sameFile(destination, source))
            throw Refusal("'" + destination + "' and '" + source +
                          "' are the same file: nothing was written.");
    }
}

void WindowModel::write(const std::string& path, const Bytes& bytes, bool overwriteReadOnly) {
    if (!folderExists(path.substr(0, path.rfind('/') + 1)))
        throw Refusal("Invalid filename");
    // The new file is not read-only, even where it replaces one that was. Version 1 marks a file
    // that was not there before.
    DiskEntry written{PoolEntry::Type::File, bytes, false, false, 1};
    if (const DiskEntry* old = entry(path)) {
        // A folder, a read-only file and one that the caller may not write stay as they are.
        if (old->type == PoolEntry::Type::Folder || (old->readOnly && !overwriteReadOnly) ||
            (old->otherUser && !canMakeOtherUsersFiles()))
            throw Refusal("File access denied");
        // Replacing the contents keeps the owner, and the higher version shows that the file was
        // written even if the bytes are equal.
        written.otherUser = old->otherUser;
        written.version = old->version + 1;
    }
    // The single place where the disk changes after it is set up. The refusals come before it, so
    // a failed write leaves the old entry whole.
    m_disk[path] = std::move(written);
}

} // namespace walk
