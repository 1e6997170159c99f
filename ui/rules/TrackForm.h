// The Circuits.bin Composer tab's rules, without its controls: what the form's fields hold, the
// record "Create Circuits.bin File" writes from them, what a loaded track list shows in them, the
// picture names that follow the track file name and the length's ceiling. The fields' own
// checks (masks, ranges while typing) are the masked and spin edits'; the tab shows what these
// functions return and nothing is disabled on it.
#pragma once

#include <optional>
#include <string>

#include "tracklist/TrackList.h"

namespace ui {

// The texts of the form, as the file's bytes (Windows-1252), one per character.
struct TrackFormTexts {
    std::string fileName, menuName, tga1, tga2, tga3;

    friend bool operator==(const TrackFormTexts&, const TrackFormTexts&) = default;
};

// The number fields as they show: the spin edits' values and the length field's text.
struct TrackFormNumbers {
    int laps = 0, level = 0, id1 = 0, id2 = 0;
    std::string length;

    friend bool operator==(const TrackFormNumbers&, const TrackFormNumbers&) = default;
};

// The three picture names shown for a track file name: "sm_" + p + ".tga", "sk_" + p + ".tga",
// "sk_" + p + "_2.tga" with p its first 6 characters.
tracklist::TgaNames pictureNamesFor(const std::string& fileName);

// The length field's text after a change: "65535" when it is a number above it, nothing when it
// stays as it is (empty, or within range). Throws platform::ConvertError for a text that is no
// whole number (a deleted middle digit); the field then keeps its text.
std::optional<std::string> lengthAfterChange(const std::string& text);

// The record written: the texts as they are, each number's low byte (the length's low 16 bits).
// Throws platform::ConvertError, before anything is written, when the length is empty or no whole
// number.
tracklist::TrackRecord trackRecordOf(const TrackFormTexts& texts, const TrackFormNumbers& numbers);

// What the fields show for a track list read: the texts as read (a menu name longer than its
// mask kept whole, the picture names as the file holds them, not derived), the numbers brought
// into the fields' ranges (laps 0 shows 1, level 7 shows 4); no numbers when the file's
// version bytes are out of range, and the number fields then keep what they show.
struct LoadedTrack {
    TrackFormTexts texts;
    std::optional<TrackFormNumbers> numbers;
};
LoadedTrack loadedTrack(const tracklist::TrackListContent& content);

} // namespace ui
