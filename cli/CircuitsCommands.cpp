/*
 * Writes a track list from command options, and prints one back as key=value lines. Circuits_Write
 * passes each option through its rule into one record, adds the three picture names derived from
 * the file name, and hands the finished record to the writer in a single call. Circuits_Read
 * returns 1 for a file that is not a track list, before anything is printed as a result.
 */
#include "cli/CircuitsCommands.h"

#include <optional>
#include <string>

#include "cli/OptionValues.h"
#include "cli/Output.h"
#include "tracklist/CircuitsBin.h"
#include "tracklist/FieldRules.h"

namespace cli {

int Circuits_Write(const Command_Arguments& command) {
    // Every field is checked before anything is written.
    CircuitRecord record;
    record.File_Name = Track_File_Name("file-name", command.Required("file-name"));
    record.Menu_Name = Track_Menu_Name("menu-name", command.Required("menu-name"));
    // The cast to a byte keeps the value only while the range given to Whole_Number stays within 0
    // to 255: 256 would become 0. The same holds for id2, laps and level.
    record.Id1 = static_cast<std::uint8_t>(Whole_Number("id1", command.Required("id1"), Id1_Range));
    record.Id2 = static_cast<std::uint8_t>(Whole_Number("id2", command.Required("id2"), Id2_Range));
    record.Length = Track_Length("length", command.Required("length"));
    record.Laps =
        static_cast<std::uint8_t>(Whole_Number("laps", command.Required("laps"), Laps_Range));
    record.Level =
        static_cast<std::uint8_t>(Whole_Number("level", command.Required("level"), Level_Range));
    // The picture names follow the file name as typed; the writer normalises only the file name.
    TgaNames names = Derive_Tga_Names(record.File_Name);
    record.Tga_1 = names.Tga_1;
    record.Tga_2 = names.Tga_2;
    record.Tga_3 = names.Tga_3;
    Write_Circuits_Bin(command.Argument, record);
    return 0;
}

int Circuits_Read(const Command_Arguments& command) {
    const std::string& path = command.Argument;
    std::optional<CircuitReadOutcome> outcome = Read_Circuits_Bin(path);
    if (!outcome) {
        Print_Err("'" + path + "' is not a track list: it must be at least " +
                  std::to_string(Circuits_Bin_Size) +
                  " bytes and begin with 01 00 00 00. Nothing was read.");
        return 1;
    }
    Print_Out("file_name=" + Printable_Text(outcome->File_Name));
    Print_Out("menu_name=" + Printable_Text(outcome->Menu_Name));
    Print_Out("tga_1=" + Printable_Text(outcome->Tga_1));
    Print_Out("tga_2=" + Printable_Text(outcome->Tga_2));
    Print_Out("tga_3=" + Printable_Text(outcome->Tga_3));
    // The numbers can be absent although the texts were read. Their five lines are then left out
    // and the status is still 0, so a caller cannot count on finding them.
    if (const auto& numbers = outcome->Number_Fields) {
        Print_Out("id1=" + std::to_string(numbers->Id1));
        Print_Out("id2=" + std::to_string(numbers->Id2));
        Print_Out("length=" + std::to_string(numbers->Length));
        Print_Out("laps=" + std::to_string(numbers->Laps));
        Print_Out("level=" + std::to_string(numbers->Level));
    }
    return 0;
}

} // namespace cli
