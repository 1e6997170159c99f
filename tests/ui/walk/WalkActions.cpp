/*
 * Turns one action of a walk into a line of text and such a line back into an action. toString()
 * writes the gesture's word and then what that gesture needs. parse() splits the line with
 * words(), takes a preview answer off its end and leaves the rest to parseGesture(), which refuses
 * a line with words too few or too many. The name tables are indexed by enumerator value in both
 * directions, so a table and its enum must keep the same order.
 */
#include "ui/walk/WalkActions.h"

#include <algorithm>
#include <iterator>
#include <sstream>

namespace walk {

namespace {

using Gesture = Action::Gesture;

// The first word of each gesture, in the order of Gesture.
constexpr const char* GestureWords[] = {"tab", "click", "field", "type",
                                        "key", "drop",  "open",  "menu"};

// The words of a line; a "quoted text" is one word, without its quotes.
std::vector<std::string> words(std::string_view line) {
    // An empty result also stands for a line that cannot be split, and parse() refuses both alike.
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            // The text up to the closing quote is taken as it stands, spaces included, so "ab c"
            // is one word; without a closing quote the whole line is refused.
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos)
                return {};
            out.emplace_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const std::size_t end = std::min(line.find(' ', i), line.size());
        out.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return out;
}

} // namespace

// The match is exact, case included. The driver also uses it to ask whether a widget with the
// focus is one of the walk's controls.
std::optional<Ctl> controlNamed(std::string_view name) {
    for (const ControlInfo& control : Controls) {
        if (name == control.name)
            return control.id;
    }
    return std::nullopt;
}

std::string Action::answer() const {
    // An empty file is what marks Cancel, and the filter is then not printed, so it does not
    // survive a round trip.
    return file.empty() ? std::string("cancel") : file + ' ' + std::to_string(filter);
}

std::string Action::toString() const {
    std::ostringstream out;
    out << GestureWords[static_cast<int>(gesture)];
    switch (gesture) {
    case Gesture::Tab:
        out << ' ' << index;
        break;
    case Gesture::Click:
        out << ' ' << info(control).name << ' ' << answer();
        break;
    case Gesture::Field:
        out << ' ' << info(control).name;
        break;
    case Gesture::Type:
        out << " \"" << text << '"';
        break;
    case Gesture::Press:
        out << ' ' << KeyNames[static_cast<int>(key)];
        if (key == Key::Space)
            out << ' ' << answer();
        break;
    case Gesture::Drop:
        out << ' ' << info(control).name << ' ' << file;
        // Escape is left out of a drop, since a line of three words parses back to the default
        // entry, Dismiss.
        if (entry != MenuEntry::Dismiss)
            out << ' ' << MenuEntryNames[static_cast<int>(entry)];
        if (isFit(entry) && preview != PreviewAnswer::KeepShown)
            out << ' ' << PreviewAnswerNames[static_cast<int>(preview)];
        break;
    case Gesture::Open:
        out << ' ' << file;
        break;
    case Gesture::Menu:
        out << ' ' << MenuWayNames[static_cast<int>(way)] << ' '
            << MenuEntryNames[static_cast<int>(entry)];
        if (entry != MenuEntry::Dismiss)
            out << ' ' << answer();
        if (isFit(entry) && preview != PreviewAnswer::KeepShown)
            out << ' ' << PreviewAnswerNames[static_cast<int>(preview)];
        break;
    }
    return out.str();
}

std::optional<Action> Action::parse(std::string_view line) {
    std::vector<std::string> w = words(line);
    if (w.empty())
        return std::nullopt;
    Action action;
    // The answer to a fit's preview ends the line, after the words of the drop or menu.
    if (const auto preview =
            std::find(std::begin(PreviewAnswerNames) + 1, std::end(PreviewAnswerNames), w.back());
        w.size() > 1 && preview != std::end(PreviewAnswerNames)) {
        // The search began past the unprinted first name, but the distance is taken from the
        // table's start, so "keep-nearest" at position 1 gives KeepNearest.
        action.preview = static_cast<PreviewAnswer>(preview - std::begin(PreviewAnswerNames));
        w.pop_back();
    }
    std::optional<Action> parsed = parseGesture(w, action);
    // A preview answer fits only a menu or a drop that chose a fit: "drop NAME FILE list
    // keep-nearest" is refused here, though its other words parse.
    if (parsed && action.preview != PreviewAnswer::KeepShown &&
        (!isFit(parsed->entry) ||
         (parsed->gesture != Gesture::Menu && parsed->gesture != Gesture::Drop)))
        return std::nullopt;
    return parsed;
}

// Needs at least one word, which parse() has checked. The action comes by value, already holding
// the preview answer, and each case fills in only its own fields.
std::optional<Action> Action::parseGesture(const std::vector<std::string>& w, Action action) {
    const auto gesture = std::find(std::begin(GestureWords), std::end(GestureWords), w[0]);
    if (gesture == std::end(GestureWords))
        return std::nullopt;
    action.gesture = static_cast<Gesture>(gesture - std::begin(GestureWords));
    // "cancel", or a file and a filter entry, ending the line.
    auto answer = [&](std::size_t i) {
        // Cancel leaves the file as it was, empty, which is what answer() prints as "cancel".
        if (w.size() == i + 1 && w[i] == "cancel")
            return true;
        if (w.size() != i + 2 || w[i + 1].empty() ||
            w[i + 1].find_first_not_of("0123456789") != std::string::npos)
            return false;
        action.file = w[i];
        // The word holds digits only by now, so no sign or trailing letter reaches the conversion.
        action.filter = std::stoi(w[i + 1]);
        return true;
    };
    auto control = [&](std::size_t i) {
        const auto id = i < w.size() ? controlNamed(w[i]) : std::nullopt;
        if (id)
            action.control = *id;
        return id.has_value();
    };
    switch (action.gesture) {
    case Gesture::Tab:
        if (w.size() != 2 || w[1].size() != 1 || w[1][0] < '0' || w[1][0] > '2')
            return std::nullopt;
        action.index = w[1][0] - '0';
        return action;
    case Gesture::Click:
        return control(1) && answer(2) ? std::optional(action) : std::nullopt;
    case Gesture::Field:
        return w.size() == 2 && control(1) ? std::optional(action) : std::nullopt;
    case Gesture::Type:
        if (w.size() != 2)
            return std::nullopt;
        action.text = w[1];
        return action;
    case Gesture::Press: {
        const auto key =
            std::find(std::begin(KeyNames), std::end(KeyNames), w.size() >= 2 ? w[1] : "");
        if (key == std::end(KeyNames))
            return std::nullopt;
        action.key = static_cast<Key>(key - std::begin(KeyNames));
        if (action.key == Key::Space)
            return answer(2) ? std::optional(action) : std::nullopt;
        return w.size() == 2 ? std::optional(action) : std::nullopt;
    }
    case Gesture::Drop:
        if (w.size() < 3 || w.size() > 4 || !control(1))
            return std::nullopt;
        action.file = w[2];
        if (w.size() == 4) {
            // The search skips "escape", which toString() does not write for a drop, so a line
            // that spells it out is refused.
            const auto entry =
                std::find(std::begin(MenuEntryNames) + 1, std::end(MenuEntryNames), w[3]);
            if (entry == std::end(MenuEntryNames))
                return std::nullopt;
            action.entry = static_cast<MenuEntry>(entry - std::begin(MenuEntryNames));
        }
        return action;
    case Gesture::Open:
        if (w.size() != 2)
            return std::nullopt;
        action.file = w[1];
        return action;
    case Gesture::Menu: {
        if (w.size() < 3)
            return std::nullopt;
        const auto way = std::find(std::begin(MenuWayNames), std::end(MenuWayNames), w[1]);
        const auto entry = std::find(std::begin(MenuEntryNames), std::end(MenuEntryNames), w[2]);
        if (way == std::end(MenuWayNames) || entry == std::end(MenuEntryNames))
            return std::nullopt;
        action.way = static_cast<MenuWay>(way - std::begin(MenuWayNames));
        action.entry = static_cast<MenuEntry>(entry - std::begin(MenuEntryNames));
        // Leaving the menu opens no dialog, so no answer may follow; each other entry must have
        // one.
        if (action.entry == MenuEntry::Dismiss)
            return w.size() == 3 ? std::optional(action) : std::nullopt;
        return answer(3) ? std::optional(action) : std::nullopt;
    }
    }
    return std::nullopt;
}

} // namespace walk
