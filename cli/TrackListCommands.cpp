/*
 * Turns command-line options into a track record to write, and a track list back into name=value
 * lines. Writing fills the record option by option, derives the picture names from the file name
 * and ends in one write. Reading either reports an unusable file and returns 1, or prints the text
 * fields and then the numbers when there are any.
 */
#include "cli/TrackListCommands.h"

#include <optional>
#include <string>

#include "cli/OptionValues.h"
#include "cli/Output.h"
#include "tracklist/FieldRules.h"
#include "tracklist/TrackList.h"

namespace cli {

int circuitsWrite(const CommandArguments& command, const Output& /*output*/) {
    // Every field is checked before anything is written.
    tracklist::TrackRecord record;
    record.fileName = trackFileName("file-name", command.required("file-name"));
    record.menuName = trackMenuName("menu-name", command.required("menu-name"));
    // The cast keeps eight bits, so Id1Range must stay within 0 to 255: in a wider range, 256
    // would be stored as 0. The same holds for id2, laps and level.
    record.id1 =
        static_cast<std::uint8_t>(wholeNumber("id1", command.required("id1"), tracklist::Id1Range));
    record.id2 =
        static_cast<std::uint8_t>(wholeNumber("id2", command.required("id2"), tracklist::Id2Range));
    record.length = trackLength("length", command.required("length"));
    record.laps = static_cast<std::uint8_t>(
        wholeNumber("laps", command.required("laps"), tracklist::LapsRange));
    record.level = static_cast<std::uint8_t>(
        wholeNumber("level", command.required("level"), tracklist::LevelRange));
    // The picture names follow the file name as typed; the writer normalises only the file name.
    tracklist::TgaNames names = tracklist::deriveTgaNames(record.fileName);
    record.tga1 = names.tga1;
    record.tga2 = names.tga2;
    record.tga3 = names.tga3;
    tracklist::writeTrackList(command.argument, record);
    return 0;
}

int circuitsRead(const CommandArguments& command, const Output& output) {
    const std::string& path = command.argument;
    std::optional<tracklist::TrackListContent> outcome = tracklist::readTrackList(path);
    // Tested before the first print, so a refused file gives no partial list of fields.
    if (!outcome) {
        output.printError("'" + path + "' is not a track list: it must be at least " +
                          std::to_string(tracklist::TrackListSize) +
                          " bytes and begin with 01 00 00 00. Nothing was read.");
        return 1;
    }
    output.print("file_name=" + printableText(outcome->fileName));
    output.print("menu_name=" + printableText(outcome->menuName));
    output.print("tga_1=" + printableText(outcome->tga1));
    output.print("tga_2=" + printableText(outcome->tga2));
    output.print("tga_3=" + printableText(outcome->tga3));
    // The numbers can be absent from a list that was read: their five lines are then left out and
    // the status is still 0.
    if (const auto& numbers = outcome->numberFields) {
        output.print("id1=" + std::to_string(numbers->id1));
        output.print("id2=" + std::to_string(numbers->id2));
        output.print("length=" + std::to_string(numbers->length));
        output.print("laps=" + std::to_string(numbers->laps));
        output.print("level=" + std::to_string(numbers->level));
    }
    return 0;
}

} // namespace cli
