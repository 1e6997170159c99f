// Any bytes as a Circuits.bin: decode, then write what it yielded and read that file again.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "FuzzSupport.h"
#include "tracklist/CircuitsBin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string written = fuzz::Scratch("Circuits.bin");

    std::optional<CircuitReadOutcome> outcome = Decode_Circuits_Bin({data, size});
    // The size is tested first, so the leading bytes of a short input are not read. Decoding must
    // succeed exactly when this holds, neither more nor less often.
    bool valid_start = size >= std::size_t(Circuits_Bin_Size) && data[0] == 1 && data[1] == 0 &&
                       data[2] == 0 && data[3] == 0;
    FUZZ_CHECK(outcome.has_value() == valid_start);
    if (!outcome)
        return 0;
    FUZZ_CHECK(outcome->File_Name.size() <= 8 && outcome->Menu_Name.size() <= 10);
    FUZZ_CHECK(outcome->Tga_1.size() <= 13 && outcome->Tga_2.size() <= 13);
    FUZZ_CHECK(outcome->Tga_3.size() <= 14);
    // Decoding may succeed without number fields; when they are present, byte 128 must be 0x53 (3
    // ^ 0x50).
    if (outcome->Number_Fields)
        FUZZ_CHECK(data[128] == (3 ^ 0x50) && outcome->Number_Fields->Id1 >= 1 &&
                   outcome->Number_Fields->Id1 <= 3);

    CircuitRecord record;
    record.File_Name = outcome->File_Name;
    record.Menu_Name = outcome->Menu_Name;
    record.Tga_1 = outcome->Tga_1;
    record.Tga_2 = outcome->Tga_2;
    record.Tga_3 = outcome->Tga_3;
    // Without number fields the record keeps its own defaults. The checks after reading back
    // compare with the record, not the outcome, so they apply in both cases.
    if (outcome->Number_Fields) {
        record.Id1 = outcome->Number_Fields->Id1;
        record.Id2 = outcome->Number_Fields->Id2;
        record.Length = outcome->Number_Fields->Length;
        record.Laps = outcome->Number_Fields->Laps;
        record.Level = outcome->Number_Fields->Level;
    }
    Write_Circuits_Bin(written, record);
    FUZZ_CHECK(fuzz::Read_Bytes(written).size() == std::size_t(Circuits_Bin_Size));

    std::optional<CircuitReadOutcome> again = Read_Circuits_Bin(written);
    // A written file must yield number fields even where the input had none, and the checks below
    // dereference them.
    FUZZ_CHECK(again.has_value() && again->Number_Fields.has_value());
    // The file name is compared in its normalized form, while the menu name and the three Tga
    // texts must come back unchanged.
    FUZZ_CHECK(again->File_Name == Normalize_File_Name(outcome->File_Name));
    FUZZ_CHECK(again->Menu_Name == outcome->Menu_Name);
    FUZZ_CHECK(again->Tga_1 == outcome->Tga_1 && again->Tga_2 == outcome->Tga_2 &&
               again->Tga_3 == outcome->Tga_3);
    FUZZ_CHECK(again->Number_Fields->Id1 == record.Id1 && again->Number_Fields->Id2 == record.Id2);
    FUZZ_CHECK(again->Number_Fields->Length == record.Length);
    FUZZ_CHECK(again->Number_Fields->Laps == record.Laps &&
               again->Number_Fields->Level == record.Level);
    return 0;
}
