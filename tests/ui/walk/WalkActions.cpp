#include "ui/walk/WalkActions.h"

#include <algorithm>
#include <iterator>
#include <sstream>

namespace walk {

namespace {

using Gesture = Action::Gesture;

// The first word of each gesture, in the order of Gesture.
constexpr const char* GestureWords[] = {"tab", "click", "field", "type", "key", "drop", "open"};

// The words of a line; a "quoted text" is one word, without its quotes.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        if (line[i] == '"') {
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

std::optional<Ctl> controlNamed(std::string_view name) {
    for (const ControlInfo& control : Controls) {
        if (name == control.name)
            return control.id;
    }
    return std::nullopt;
}

std::string Action::toString() const {
    std::ostringstream out;
    out << GestureWords[static_cast<int>(gesture)];
    switch (gesture) {
    case Gesture::Tab:
        out << ' ' << index;
        break;
    case Gesture::Click:
        out << ' ' << info(control).name << ' ';
        if (file.empty())
            out << "cancel";
        else
            out << file << ' ' << filter;
        break;
    case Gesture::Field:
        out << ' ' << info(control).name;
        break;
    case Gesture::Type:
        out << " \"" << text << '"';
        break;
    case Gesture::Press:
        out << ' ' << KeyNames[static_cast<int>(key)];
        break;
    case Gesture::Drop:
        out << ' ' << info(control).name << ' ' << file;
        break;
    case Gesture::Open:
        out << ' ' << file;
        break;
    }
    return out.str();
}

std::optional<Action> Action::parse(std::string_view line) {
    const std::vector<std::string> w = words(line);
    if (w.empty())
        return std::nullopt;
    Action action;
    const auto gesture = std::find(std::begin(GestureWords), std::end(GestureWords), w[0]);
    if (gesture == std::end(GestureWords))
        return std::nullopt;
    action.gesture = static_cast<Gesture>(gesture - std::begin(GestureWords));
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
        if (!control(1) || w.size() < 3)
            return std::nullopt;
        if (w[2] == "cancel")
            return w.size() == 3 ? std::optional(action) : std::nullopt;
        if (w.size() != 4)
            return std::nullopt;
        action.file = w[2];
        action.filter = std::stoi(w[3]);
        return action;
    case Gesture::Field:
        return w.size() == 2 && control(1) ? std::optional(action) : std::nullopt;
    case Gesture::Type:
        if (w.size() != 2)
            return std::nullopt;
        action.text = w[1];
        return action;
    case Gesture::Press: {
        const auto key = std::find(std::begin(KeyNames), std::end(KeyNames),
                                   w.size() == 2 ? w[1] : std::string());
        if (key == std::end(KeyNames))
            return std::nullopt;
        action.key = static_cast<Key>(key - std::begin(KeyNames));
        return action;
    }
    case Gesture::Drop:
        if (w.size() != 3 || !control(1))
            return std::nullopt;
        action.file = w[2];
        return action;
    case Gesture::Open:
        if (w.size() != 2)
            return std::nullopt;
        action.file = w[1];
        return action;
    }
    return std::nullopt;
}

} // namespace walk
