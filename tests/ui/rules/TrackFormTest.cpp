// The Circuits.bin Composer tab's rules without its controls: the record built from the fields,
// what a loaded track list shows in them, the picture names and the length's ceiling.
#include <string>

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "ui/rules/TrackForm.h"

namespace {

using ui::TrackFormNumbers;
using ui::TrackFormTexts;

tracklist::TrackListContent content(std::optional<tracklist::TrackListContent::Numbers> numbers) {
    tracklist::TrackListContent read;
    read.fileName = "ABCDEFGH";
    // Ten characters, one more than the field's mask: kept whole.
    read.menuName = "Grand Prix";
    // Not what the file name would give: shown as the file holds them.
    read.tga1 = "one.tga";
    read.tga2 = "two.tga";
    read.tga3 = "three\xE9.tga";
    read.numberFields = numbers;
    return read;
}

TEST(TrackForm, TheRecordTakesTheFieldsAndEachNumbersLowByte) {
    const TrackFormTexts texts{"MONZA", "Monza", "sm_MONZA.tga", "sk_MONZA.tga", "sk_MONZA_2.tga"};
    const tracklist::TrackRecord record = ui::trackRecordOf(texts, {3, 4, 2, 17, "65535"});
    EXPECT_EQ(record.fileName, "MONZA");
    EXPECT_EQ(record.menuName, "Monza");
    EXPECT_EQ(record.tga1, "sm_MONZA.tga");
    EXPECT_EQ(record.tga2, "sk_MONZA.tga");
    EXPECT_EQ(record.tga3, "sk_MONZA_2.tga");
    EXPECT_EQ(record.laps, 3);
    EXPECT_EQ(record.level, 4);
    EXPECT_EQ(record.id1, 2);
    EXPECT_EQ(record.id2, 17);
    EXPECT_EQ(record.length, 65535);
    // The length's low 16 bits, the numbers' low bytes.
    const tracklist::TrackRecord wrapped = ui::trackRecordOf(texts, {256 + 9, 2, 1, 255, "65537"});
    EXPECT_EQ(wrapped.laps, 9);
    EXPECT_EQ(wrapped.id2, 255);
    EXPECT_EQ(wrapped.length, 1);
}

TEST(TrackForm, AnEmptyOrBrokenLengthBuildsNoRecord) {
    for (const char* length : {"", "1 3", "x"}) {
        SCOPED_TRACE(length);
        EXPECT_THROW(ui::trackRecordOf({}, {1, 2, 1, 0, length}), platform::ConvertError);
    }
}

TEST(TrackForm, ALoadedTrackShowsItsTextsAsReadAndItsNumbersInRange) {
    struct Case {
        const char* name;
        tracklist::TrackListContent::Numbers read;
        TrackFormNumbers shown;
    };
    const Case cases[] = {
        {"in range", {2, 200, 1234, 12, 3}, {12, 3, 2, 200, "1234"}},
        {"laps 0, level 7", {1, 0, 0, 0, 7}, {1, 4, 1, 0, "0"}},
        {"level 1, id1 3, the longest length", {3, 255, 65535, 255, 1}, {255, 2, 3, 255, "65535"}},
    };
    for (const Case& loadCase : cases) {
        SCOPED_TRACE(loadCase.name);
        const ui::LoadedTrack loaded = ui::loadedTrack(content(loadCase.read));
        EXPECT_EQ(loaded.texts, (TrackFormTexts{"ABCDEFGH", "Grand Prix", "one.tga", "two.tga",
                                                "three\xE9.tga"}));
        ASSERT_TRUE(loaded.numbers.has_value());
        EXPECT_EQ(*loaded.numbers, loadCase.shown);
    }
    // Version bytes out of range: the texts only.
    const ui::LoadedTrack textsOnly = ui::loadedTrack(content(std::nullopt));
    EXPECT_EQ(textsOnly.texts.menuName, "Grand Prix");
    EXPECT_FALSE(textsOnly.numbers.has_value());
}

TEST(TrackForm, PictureNamesFollowTheFileNamesFirstSixCharacters) {
    const tracklist::TgaNames names = ui::pictureNamesFor("ABCDEFGH");
    EXPECT_EQ(names.tga1, "sm_ABCDEF.tga");
    EXPECT_EQ(names.tga2, "sk_ABCDEF.tga");
    EXPECT_EQ(names.tga3, "sk_ABCDEF_2.tga");
    EXPECT_EQ(ui::pictureNamesFor("AB").tga3, "sk_AB_2.tga");
}

TEST(TrackForm, ALengthAboveTheCeilingBecomes65535) {
    EXPECT_EQ(ui::lengthAfterChange("65536"), "65535");
    EXPECT_EQ(ui::lengthAfterChange("99999"), "65535");
    EXPECT_EQ(ui::lengthAfterChange("65535"), std::nullopt);
    EXPECT_EQ(ui::lengthAfterChange("0"), std::nullopt);
    EXPECT_EQ(ui::lengthAfterChange(""), std::nullopt);
    EXPECT_THROW(ui::lengthAfterChange("1 3"), platform::ConvertError);
}

} // namespace
