/*
 * Converts between the track form's fields and the track list's data, keeping no state. Numbers
 * going into a record are cut to their low bits, while laps, level and ids read from a file are
 * clamped to the fields' ranges. The length is text in the form and is parsed where its value is
 * needed.
 */
#include "ui/rules/TrackForm.h"

#include <algorithm>
#include <cstdint>

#include "platform/Errors.h"
#include "tracklist/FieldRules.h"

namespace ui {

namespace {

// Wraps rather than limits: 256 becomes 0 and 300 becomes 44.
std::uint8_t lowByte(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

int inRange(int value, const tracklist::FieldRange& range) {
    return std::clamp(value, range.min, range.max);
}

} // namespace

tracklist::TgaNames pictureNamesFor(const std::string& fileName) {
    return tracklist::deriveTgaNames(fileName);
}

std::optional<std::string> lengthAfterChange(const std::string& text) {
    // An empty text has to return before strToInt(), which would throw for it.
    if (text.empty())
        return std::nullopt;
    if (platform::strToInt(text) > tracklist::LengthRange.max)
        return std::to_string(tracklist::LengthRange.max);
    return std::nullopt;
}

tracklist::TrackRecord trackRecordOf(const TrackFormTexts& texts, const TrackFormNumbers& numbers) {
    tracklist::TrackRecord record;
    record.fileName = texts.fileName;
    record.menuName = texts.menuName;
    record.tga1 = texts.tga1;
    record.tga2 = texts.tga2;
    record.tga3 = texts.tga3;
    record.id1 = lowByte(numbers.id1);
    record.id2 = lowByte(numbers.id2);
    record.laps = lowByte(numbers.laps);
    record.level = lowByte(numbers.level);
    // Parsing may throw, but only the local record is lost then. The mask wraps: 70000 would be
    // stored as 4464.
    record.length = static_cast<std::uint16_t>(platform::strToInt(numbers.length) & 0xFFFF);
    return record;
}

LoadedTrack loadedTrack(const tracklist::TrackListContent& content) {
    LoadedTrack loaded{
        {content.fileName, content.menuName, content.tga1, content.tga2, content.tga3},
        std::nullopt};
    if (const auto& numbers = content.numberFields) {
        loaded.numbers = TrackFormNumbers{inRange(numbers->laps, tracklist::LapsRange),
                                          inRange(numbers->level, tracklist::LevelRange),
                                          inRange(numbers->id1, tracklist::Id1Range),
                                          inRange(numbers->id2, tracklist::Id2Range),
                                          std::to_string(numbers->length)};
    }
    return loaded;
}

} // namespace ui
