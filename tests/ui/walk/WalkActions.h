// What a random walk through the window is made of: the window's controls (by the object names
// the window gives them), the keys a walk presses, and the actions, each printed as one line that
// parses back, so that a failing walk can be kept as a case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace walk {

// Every control of the three tabs that a walk reads or uses.
enum class Ctl {
    // Circuits.bin Composer
    FileName,
    MenuName,
    Length,
    Laps,
    Level,
    Id1,
    Id2,
    Tga1,
    Tga2,
    Tga3,
    LoadBin,
    CreateBin,
    // IMG Extractor
    SourceImg,
    BrowseImg,
    ExtractImage,
    ExtractPalette,
    ExtractName1,
    ExtractName2,
    CreatePalette,
    ExtractPalette555,
    // IMG Composer
    ImageEdit,
    BrowseImage,
    NameEdit,
    BrowseName,
    MirroredEdit,
    BrowseMirrored,
    ComposeImg,
};

enum class Kind { Masked, Spin, Display, Button };

struct ControlInfo {
    Ctl id;
    const char* name; // the object name
    int tab;
    Kind kind;
    int row = -1; // IMG Composer: the step whose group holds the control
};

// In the order of Ctl.
inline constexpr ControlInfo Controls[] = {
    {Ctl::FileName, "Circuit_Bin_File_Name_MEdit", 0, Kind::Masked},
    {Ctl::MenuName, "Circuit_Bin_Name_MEdit", 0, Kind::Masked},
    {Ctl::Length, "Circuit_Bin_Length_MEdit", 0, Kind::Masked},
    {Ctl::Laps, "Circuit_Bin_Nbr_Laps_Spin", 0, Kind::Spin},
    {Ctl::Level, "Circuit_Bin_Level_Spin", 0, Kind::Spin},
    {Ctl::Id1, "Circuit_Bin_ID1_Spin", 0, Kind::Spin},
    {Ctl::Id2, "Circuit_Bin_ID2_Spin", 0, Kind::Spin},
    {Ctl::Tga1, "Circuit_Bin_Tga_1_edit", 0, Kind::Display},
    {Ctl::Tga2, "Circuit_Bin_Tga_2_Edit", 0, Kind::Display},
    {Ctl::Tga3, "Circuit_Bin_Tga_3_Edit", 0, Kind::Display},
    {Ctl::LoadBin, "Load_Circuit_Bin_Btn", 0, Kind::Button},
    {Ctl::CreateBin, "Create_Circuit_Bin_Btn", 0, Kind::Button},
    {Ctl::SourceImg, "Source_IMG_File_Edit", 1, Kind::Display},
    {Ctl::BrowseImg, "Browse_Source_IMG_File_Btn", 1, Kind::Button},
    {Ctl::ExtractImage, "Extract_Circuit_Image_From_IMG_Btn", 1, Kind::Button},
    {Ctl::ExtractPalette, "Extract_Circuit_Palette_From_IMG_Btn", 1, Kind::Button},
    {Ctl::ExtractName1, "Extract_Circuit_Name_1_From_IMG_Btn", 1, Kind::Button},
    {Ctl::ExtractName2, "Extract_Circuit_Name_2_From_IMG_Btn", 1, Kind::Button},
    {Ctl::CreatePalette, "Create_New_Palette_555_Btn", 1, Kind::Button},
    {Ctl::ExtractPalette555, "Extract_Palette_555_Btn", 1, Kind::Button},
    {Ctl::ImageEdit, "Source_Circuit_Image_File_Edit", 2, Kind::Display, 0},
    {Ctl::BrowseImage, "Source_Circuit_Image_File_Btn", 2, Kind::Button, 0},
    {Ctl::NameEdit, "Source_Circuit_Name_File_Edit", 2, Kind::Display, 1},
    {Ctl::BrowseName, "Source_Circuit_Name_File_Btn", 2, Kind::Button, 1},
    {Ctl::MirroredEdit, "Source_Circuit_Name_Mirrored_File_Edit", 2, Kind::Display, 2},
    {Ctl::BrowseMirrored, "Source_Circuit_Name_Mirrored_File_Btn", 2, Kind::Button, 2},
    {Ctl::ComposeImg, "Compose_IMG_File_Btn", 2, Kind::Button},
};

inline const ControlInfo& info(Ctl id) {
    return Controls[static_cast<int>(id)];
}
std::optional<Ctl> controlNamed(std::string_view name);

// The keys a walk presses: in the fields of the Circuits.bin Composer tab, on the tab strip
// (Left, Right, Tab, Backtab), on a button (Space, Tab, Backtab), and anywhere the keys that
// select the next or the previous tab (Ctrl+Tab and Ctrl+Page Down, Ctrl+Shift+Tab and
// Ctrl+Page Up).
enum class Key {
    Tab,
    Backtab,
    Escape,
    Enter,
    Backspace,
    Delete,
    Home,
    End,
    Left,
    Right,
    Up,
    Down,
    Space,
    CtrlTab,
    CtrlShiftTab,
    CtrlPageDown,
    CtrlPageUp,
};
inline constexpr const char* KeyNames[] = {
    "Tab",   "Backtab",  "Escape",         "Enter",     "Backspace", "Delete",
    "Home",  "End",      "Left",           "Right",     "Up",        "Down",
    "Space", "Ctrl+Tab", "Ctrl+Shift+Tab", "Ctrl+PgDn", "Ctrl+PgUp"};
// The keys that select another tab, and which way: 1 the next, -1 the previous, 0 none.
constexpr int tabStep(Key key) {
    return key == Key::CtrlTab || key == Key::CtrlPageDown      ? 1
           : key == Key::CtrlShiftTab || key == Key::CtrlPageUp ? -1
                                                                : 0;
}

// What a person does with the circuit image's menu once it shows: leave it with Escape, or choose
// one of its entries.
enum class MenuEntry { Dismiss, Nearest, Dithered, List };
inline constexpr const char* MenuEntryNames[] = {"escape", "nearest", "dithered", "list"};
// The object names of the menu and of its entries (Dismiss has none).
inline constexpr const char* CircuitImageMenuName = "Source_Circuit_Image_File_Menu";
inline constexpr const char* MenuEntryObjectNames[] = {
    "", "Fit_Colours_Nearest_Action", "Fit_Colours_Dithered_Action", "List_Colours_Action"};

// What a person does with the preview that a fit shows: keep the remap it opened on, keep the
// nearest or the dithered one, or cancel. Printed after the fit's other words, the first not at
// all (walks kept before the preview keep their lines).
enum class PreviewAnswer { KeepShown, KeepNearest, KeepDithered, Cancel };
inline constexpr const char* PreviewAnswerNames[] = {"", "keep-nearest", "keep-dithered",
                                                     "cancel-fit"};
constexpr bool isFit(MenuEntry entry) {
    return entry == MenuEntry::Nearest || entry == MenuEntry::Dithered;
}

// How a person opens that menu: a right click on the row's field (which reaches its group) or on
// its Browse button, or, with the focus on Browse, the context-menu key or Shift+F10. Printed
// as the control clicked or the key.
enum class MenuWay { RightClickField, RightClickBrowse, MenuKey, ShiftF10 };
inline constexpr const char* MenuWayNames[] = {
    "Source_Circuit_Image_File_Edit", "Source_Circuit_Image_File_Btn", "Menu", "Shift+F10"};

// One gesture of a person at the window.
struct Action {
    enum class Gesture {
        Tab,   // click on tab `index`
        Click, // click on `control` with the mouse; a dialog it opens gets `answer`
        Field, // click into `control`, at its left edge
        Type,  // `text` typed, one key press a character, into the field with the focus
        Press, // `key` pressed in the control with the focus; Space on a button as Click
        Drop,  // `file` dragged from outside and dropped on `control`; a menu it offers gets
               // `entry`
        Open,  // `Quarnel file`: MainWindow::openFile
        Menu,  // the circuit image's menu opened `way` and answered with `entry`; the dialog of
               // a fit or a list gets `file`
    };
    Gesture gesture = Gesture::Tab;
    int index = 0;
    Ctl control = Ctl::FileName;
    std::string text; // UTF-8
    Key key = Key::Tab;
    // A file of the pool by its name; for Click and Space, the answer to a dialog, empty for
    // Cancel.
    std::string file;
    int filter = 0; // the filter entry chosen with the file, taken modulo their number
    MenuEntry entry = MenuEntry::Dismiss;
    MenuWay way = MenuWay::RightClickField;
    PreviewAnswer preview = PreviewAnswer::KeepShown; // for a fit's preview

    // One line: "tab 1", "click Browse_Source_IMG_File_Btn h168.img 1", "click X cancel",
    // "field NAME", "type \"ab c\"", "key Escape", "key Space h168.img 1", "drop NAME FILE",
    // "drop NAME FILE nearest" (a menu the drop offers: an entry chosen; none for Escape),
    // "open FILE", "menu Shift+F10 escape", "menu Menu list cancel",
    // "menu Source_Circuit_Image_File_Btn nearest c168.raw 0",
    // "menu Menu dithered p168.png 1 keep-nearest", "drop NAME FILE nearest cancel-fit".
    std::string toString() const;
    // The action of a line that toString() wrote; nothing for anything else.
    static std::optional<Action> parse(std::string_view line);
    // The action of a line's words, `action` holding what came before.
    static std::optional<Action> parseGesture(const std::vector<std::string>& w, Action action);
    // The answer to a dialog: "cancel", or the file and the filter entry.
    std::string answer() const;
};

} // namespace walk
