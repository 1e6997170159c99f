// Any bytes as a Circuits.bin: decode, then write what it yielded and read that file again.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "FuzzSupport.h"
#include "fixtures/TrackRecords.h"
#include "tracklist/TrackList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string written = fuzz::scratch("Circuits.bin");

    std::optional<tracklist::TrackListContent> outcome = tracklist::decodeTrackList({data, size});
    // Decoding must succeed exactly when the input has at least TrackListSize bytes and starts
    // with 1, 0, 0, 0. Extra bytes are allowed, and testing the size first keeps short input from
    // being indexed.
    bool validStart = size >= std::size_t(tracklist::TrackListSize) && data[0] == 1 &&
                      data[1] == 0 && data[2] == 0 && data[3] == 0;
    FUZZ_CHECK(outcome.has_value() == validStart);
    if (!outcome)
        return 0;
    FUZZ_CHECK(outcome->fileName.size() <= 8 && outcome->menuName.size() <= 10);
    FUZZ_CHECK(outcome->tga1.size() <= 13 && outcome->tga2.size() <= 13);
    FUZZ_CHECK(outcome->tga3.size() <= 14);
    // Number fields may be absent from a decoded file. When present, byte 128 must be 0x53 (3 ^
    // 0x50) and id1 must be 1 to 3.
    if (outcome->numberFields)
        FUZZ_CHECK(data[128] == (3 ^ 0x50) && outcome->numberFields->id1 >= 1 &&
                   outcome->numberFields->id1 <= 3);

    const tracklist::TrackRecord record = fixtures::recordOf(*outcome);
    writeTrackList(written, record);
    FUZZ_CHECK(fuzz::readBytes(written).size() == std::size_t(tracklist::TrackListSize));

    std::optional<tracklist::TrackListContent> again = tracklist::readTrackList(written);
    // The rewritten file must yield number fields even if the input had none, so the numbers below
    // are compared with record, not outcome.
    FUZZ_CHECK(again.has_value() && again->numberFields.has_value());
    // Only the file name is compared in normalized form; the other texts must come back unchanged.
    FUZZ_CHECK(again->fileName == tracklist::normalizeFileName(outcome->fileName));
    FUZZ_CHECK(again->menuName == outcome->menuName);
    FUZZ_CHECK(again->tga1 == outcome->tga1 && again->tga2 == outcome->tga2 &&
               again->tga3 == outcome->tga3);
    FUZZ_CHECK(again->numberFields->id1 == record.id1 && again->numberFields->id2 == record.id2);
    FUZZ_CHECK(again->numberFields->length == record.length);
    FUZZ_CHECK(again->numberFields->laps == record.laps &&
               again->numberFields->level == record.level);
    return 0;
}
