/*
 * Describes the files of a walk as data and then puts them on disk. makeEntries lists what all
 * walks share, with contents computed by the small helpers above it, mostly from one distinct and
 * one coarse palette. poolEntries copies that list once for each Palette.555 setup, adds the
 * palette file at the end and keeps the result for the rest of the run. paletteSetupNamed gives
 * the index that poolEntries takes, and makePool turns such a list into real files, folders and
 * owners.
 */
#include "ui/walk/WalkPool.h"

#include <functional>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

#include "colour/EditorPalettes.h"
#include "colour/PaletteFile.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Foreign.h"
#include "support/PaletteFixtures.h"
#include "support/TestSupport.h"
#include "tracklist/TrackList.h"

namespace walk {

namespace {

// A row of 288 pixels takes 864 bytes, so a picture of 168 rows is 145152 bytes. The window model
// counts the rows of a raw picture with the same 864.
constexpr std::size_t Row = 288 * 3;
// 68 x 17 pixels of 3 bytes make 3468 bytes; n3467.raw and n3471.raw below are one byte short of
// it and three bytes over.
constexpr std::size_t NameBytes = 68 * 17 * 3;

// Built at the first call and shared by reference afterwards, so whoever changes words has to copy
// them first, as withBit15 does.
const colour::PaletteWords& distinct() {
    static const colour::PaletteWords Words = fixtures::distinctPaletteWords();
    return Words;
}

// Every third entry with bit 15 set: those colours are in no usable entry.
colour::PaletteWords withBit15() {
    colour::PaletteWords words = distinct();
    // Marks entries 1, 4, 7 and so on up to 253, a third of the palette; entry 0 and the two after
    // each marked one keep their words.
    for (std::size_t i = 1; i < words.size(); i += 3)
        words[i] |= 0x8000;
    return words;
}

// The triples of `count` bytes whose pixel i has the colour of entry (i * 7 + i / 288) % entries.
Bytes rawImage(const colour::PaletteWords& palette, int entries, std::size_t count) {
    Bytes raw;
    // Whole triples are added until count is reached, which can overshoot it by two bytes.
    raw.reserve(count + 2);
    // Pixel 1 takes entry 7, and pixel 288, the first of the second row, takes (2016 + 1) % 256 =
    // 225. As 7 shares no factor with 256 or with 27, one row of 288 pixels already shows all the
    // entries of either palette.
    for (std::size_t i = 0; raw.size() < count; ++i) {
        const auto rgb =
            fixtures::unpack(palette[(i * 7 + i / 288) % static_cast<std::size_t>(entries)]);
        raw.insert(raw.end(), rgb.begin(), rgb.end());
    }
    // Cuts the last triple where count is no multiple of 3: for 144287 bytes the loop stops at
    // 144288 and one byte goes, leaving the picture a byte short of 167 rows.
    raw.resize(count);
    return raw;
}

// A cheap pattern that wraps at 256: with seed 1, byte 20 is 261 and is stored as 5. Different
// seeds keep the files distinguishable by their contents.
Bytes varied(std::size_t count, std::uint8_t seed) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 13 + seed);
    return bytes;
}

// An RGB PNG of the raw image's pixels, `width` x `height` of them.
Bytes rgbPng(int width, int height, const Bytes& raw) {
    std::vector<Bytes> rows;
    // The raw bytes must cover width x height pixels, as the rows are cut out without a check.
    // Bytes beyond them are ignored, which is how p16x15.png takes 240 of the 256 colours.
    const std::size_t stride = 3 * static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y) {
        const auto from = raw.begin() + static_cast<std::ptrdiff_t>(stride * y);
        rows.emplace_back(from, from + static_cast<std::ptrdiff_t>(stride));
    }
    // Bit depth 8 with colour type 2 is PNG's plain RGB.
    return fixtures::makePng(width, height, 8, 2, rows);
}

// The raw image with a few colours that no palette here holds, as a soft brush leaves them: a
// band of 12 x 6 pixels blending two of its colours, in four shades.
Bytes softened(Bytes raw) {
    // The copy taken by value is what gets painted, so the caller's picture stays as it was. It
    // must reach at least through row 45, or the writes go past its end.
    for (std::size_t y = 40; y < 46; ++y) {
        for (std::size_t x = 100; x < 112; ++x) {
            const std::size_t at = 3 * (y * 288 + x);
            // Columns 100 to 103 give (61, 130, 199), (64, 125, 200), (67, 120, 201) and (70, 115,
            // 202), and the four repeat across the band.
            const int shade = static_cast<int>(x % 4);
            raw[at] = static_cast<std::uint8_t>(61 + 3 * shade);
            raw[at + 1] = static_cast<std::uint8_t>(130 - 5 * shade);
            raw[at + 2] = static_cast<std::uint8_t>(199 + shade);
        }
    }
    return raw;
}

// An RGBA PNG of the raw image's 288 x 168 pixels, the first `transparent` of them less than
// opaque.
Bytes rgbaPng(const Bytes& raw, int transparent) {
    std::vector<Bytes> rows;
    for (std::size_t y = 0; y < 168; ++y) {
        Bytes row;
        for (std::size_t x = 0; x < 288; ++x) {
            const std::size_t at = 3 * (y * 288 + x);
            row.insert(row.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                       raw.begin() + static_cast<std::ptrdiff_t>(at + 3));
            // Pixels are counted along the rows: with 300 transparent ones, all of row 0 and the
            // first 12 pixels of row 1 get alpha 128.
            row.push_back(static_cast<int>(y * 288 + x) < transparent ? 128 : 255);
        }
        rows.push_back(std::move(row));
    }
    return fixtures::makePng(288, 168, 8, 6, rows);
}

// An indexed PNG of 288 x `height` pixels with the distinct palette as its colour table.
Bytes indexedPng(int height) {
    Bytes table;
    for (std::uint16_t word : distinct()) {
        const auto rgb = fixtures::unpack(word);
        table.insert(table.end(), rgb.begin(), rgb.end());
    }
    std::vector<Bytes> rows(static_cast<std::size_t>(height), Bytes(288));
    // The index moves by 5 per pixel and by 1 per row, so pixel (100, 20) holds 520 % 256 = 8. A
    // row of 288 pixels uses all 256 indices.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 288; ++x)
            rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((x * 5 + y) % 256);
    // Colour type 3 makes the row bytes indices, which mean nothing without the PLTE chunk of 256
    // triples passed along.
    return fixtures::pngFile(288, static_cast<std::uint32_t>(height), 8, 3,
                             fixtures::storedZlib(fixtures::pngScanlines(rows)), {{"PLTE", table}});
}

// The encoder hands over its bytes in a string; copying by iterators keeps zero bytes, where a C
// string would end.
Bytes trackList(const tracklist::TrackRecord& record) {
    const std::string bytes = tracklist::encodeTrackList(record);
    return Bytes(bytes.begin(), bytes.end());
}

// Fills a record whose first two picture names follow from the file name, while the third is
// given, so that it can differ from the derived one or be empty.
tracklist::TrackRecord record(std::string fileName, std::string menuName, std::string tga3,
                              std::uint8_t id1, std::uint8_t id2, std::uint16_t length,
                              std::uint8_t laps, std::uint8_t level) {
    // Must come before fileName is moved into the record, which may leave it empty.
    const tracklist::TgaNames names = tracklist::deriveTgaNames(fileName);
    return {std::move(fileName),
            std::move(menuName),
            names.tga1,
            names.tga2,
            std::move(tga3),
            id1,
            id2,
            length,
            laps,
            level};
}

// Builds a valid IMG file and then lets `change` damage it in place, so each bad file differs from
// a good one in one known way.
Bytes imgWith(int height, std::uint32_t seed, const std::function<void(Bytes&)>& change) {
    Bytes bytes = test::makeImgBytes(height, seed);
    change(bytes);
    return bytes;
}

// An Adobe colour table with its count of colours (256, big-endian) and no transparent entry.
Bytes adobeWithCount(const Bytes& raw) {
    // 768 bytes become 772, the length by which the model's paletteKindRead knows such a table
    // under any name.
    Bytes bytes = raw;
    bytes.insert(bytes.end(), {0x01, 0x00, 0xFF, 0xFF});
    return bytes;
}

PoolEntry file(std::string name, Bytes bytes, unsigned roles) {
    return {std::move(name), PoolEntry::Type::File, std::move(bytes), false, false, roles};
}

// A name that may be chosen although nothing is there: makePool skips it and the window model
// leaves it off its disk.
PoolEntry absent(std::string name, unsigned roles) {
    return {std::move(name), PoolEntry::Type::Absent, {}, false, false, roles};
}

std::vector<PoolEntry> makeEntries() {
    const colour::PaletteWords coarse = test::coarsePalette();
    const Bytes distinctRaw = colour::rawFromPalette(distinct());
    const Bytes image168 = rawImage(distinct(), 256, 168 * Row);
    Bytes stray = image168;
    // Pixel 20000 lies in row 69, column 128, so a single wrong colour sits well inside the
    // picture.
    stray[3 * 20000] = 255; // (255, 0, 0) is in no palette here
    stray[3 * 20000 + 1] = stray[3 * 20000 + 2] = 0;
    // A raw picture whose first bytes spell a bitmap's magic: raw all the same.
    Bytes bmLike = image168;
    bmLike[0] = 'B';
    bmLike[1] = 'M';
    tracklist::TrackRecord noNumbers =
        record("Plain", "No Numbers", "sk_Plain_2.tga", 2, 9, 4000, 3, 3);
    Bytes noNumbersBytes = trackList(noNumbers);
    noNumbersBytes[129] = 0x50; // ID1 0: the numbers are not read
    Bytes badStart = trackList(noNumbers);
    badStart[0] = 2;
    Bytes longer = trackList(noNumbers);
    // The added bytes repeat 0x50 up to a length of 4600.
    longer.resize(4600, 0x50);

    const unsigned asDestination = DestinationRole;
    // Each name stands here once, because the model's disk and the real one both find a file by
    // its path. The names out.png and OUT.PNG count as two files. The roles say which dialogs
    // offer an entry first and do not limit what it may be chosen for.
    std::vector<PoolEntry> entries = {
        // IMG files
        file("h167.img", test::makeImgBytes(167, 11), ImgRole | asDestination),
        file("h168.img", test::makeImgBytes(168, 12), ImgRole | asDestination),
        file("h169.img", test::makeImgBytes(169, 13), ImgRole | asDestination),
        file("h170.img", test::makeImgBytes(170, 14), ImgRole | asDestination),
        file("h0.img", test::makeImgBytes(0, 15), ImgRole),
        file("truncated.img", imgWith(168, 16, [](Bytes& b) { b.resize(30000); }), ImgRole),
        file("oversized.img", imgWith(170, 17, [](Bytes& b) { b.push_back(7); }), ImgRole),
        file("h171.img", test::makeImgBytes(171, 18), ImgRole),
        file("badword.img", imgWith(167, 19, [](Bytes& b) { test::putU16(b, 40, 0); }), ImgRole),
        file("tiny.img", Bytes(59, 3), ImgRole),
        // Circuit images: raw and PNG, of every height around the accepted ones
        file("c167.raw", rawImage(distinct(), 256, 167 * Row), ImageRole | asDestination),
        file("c168.raw", image168, ImageRole),
        file("c169.raw", rawImage(distinct(), 256, 169 * Row), ImageRole),
        file("c170.raw", rawImage(distinct(), 256, 170 * Row), ImageRole),
        file("c170partial.raw", rawImage(distinct(), 256, 170 * Row + 100), ImageRole),
        file("c166.raw", rawImage(distinct(), 256, 144287), ImageRole),
        file("c171.raw", rawImage(distinct(), 256, 171 * Row), ImageRole),
        file("c100.raw", rawImage(distinct(), 256, 100 * Row), ImageRole),
        file("coarse168.raw", rawImage(coarse, 27, 168 * Row), ImageRole),
        file("stray168.raw", stray, ImageRole),
        // A few colours off the palette, for the fits; and with transparency, which is ignored
        file("soft168.raw", softened(image168), ImageRole),
        file("soft168a.png", rgbaPng(softened(image168), 300), ImageRole),
        file("c168.png", rgbPng(288, 168, image168), ImageRole | asDestination),
        file("c167i.png", indexedPng(167), ImageRole),
        file("c100.png", rgbPng(288, 100, rawImage(distinct(), 256, 100 * Row)), ImageRole),
        file("notpng.png", distinctRaw, ImageRole | NameRole | PaletteRole),
        // A picture of another format, refused by name wherever a picture is read; a raw one
        // that only starts like it
        file("painted.bmp", fixtures::bmpFile(288, 170),
             ImgRole | ImageRole | NameRole | PaletteRole),
        file("bm168.raw", bmLike, ImageRole),
        // Name images
        file("n1.raw", varied(NameBytes, 1), NameRole | asDestination),
        file("n2.raw", varied(NameBytes + 2, 2), NameRole),
        file("n3471.raw", varied(NameBytes + 3, 3), NameRole),
        file("n3467.raw", varied(NameBytes - 1, 4), NameRole),
        file("n.png", rgbPng(68, 17, varied(NameBytes, 5)), NameRole | asDestination),
        file("n16.png", rgbPng(68, 16, varied(NameBytes, 6)), NameRole),
        // Palettes of every kind
        file("distinct.raw", distinctRaw, PaletteRole | asDestination),
        file("coarse.raw", colour::rawFromPalette(coarse), PaletteRole),
        file("p767.raw", Bytes(distinctRaw.begin(), distinctRaw.end() - 1), PaletteRole),
        file("p769.raw", varied(769, 7), PaletteRole),
        file("distinct.png", rgbPng(16, 16, distinctRaw), PaletteRole | asDestination),
        file("p16x15.png", rgbPng(16, 15, distinctRaw), PaletteRole),
        file("distinct.gpl", colour::editorPaletteBytes(colour::EditorPalette::Gpl, distinctRaw),
             PaletteRole | asDestination),
        file("coarse.act",
             colour::editorPaletteBytes(colour::EditorPalette::Act, colour::rawFromPalette(coarse)),
             PaletteRole | asDestination),
        file("distinct.pal", colour::editorPaletteBytes(colour::EditorPalette::Pal, distinctRaw),
             PaletteRole | asDestination),
        file("broken.gpl", Bytes{'G', 'I',  'M', 'P', ' ', 'P', 'a', 'l',  'e', 't', 't',
                                 'e', '\n', '1', ' ', '2', ' ', '3', '\t', 'x', '\n'},
             PaletteRole),
        file("short.act", varied(700, 8), PaletteRole),
        file("broken.pal", Bytes{'J', 'A', 'S',  'C', '-',  'P', 'A', 'L', '\n', '0', '1',
                                 '0', '0', '\n', '2', '\n', '0', ' ', '0', ' ',  '0', '\n'},
             PaletteRole),
        // Files whose names say another kind than their bytes: read as what the bytes hold
        file("png168.raw", rgbPng(288, 168, image168), ImageRole),
        file("npng.dat", rgbPng(68, 17, varied(NameBytes, 10)), NameRole),
        file("pngpal.gpl", rgbPng(16, 16, distinctRaw), PaletteRole),
        file("gimp.txt", colour::editorPaletteBytes(colour::EditorPalette::Gpl, distinctRaw),
             PaletteRole),
        file("jasc.raw", colour::editorPaletteBytes(colour::EditorPalette::Pal, distinctRaw),
             PaletteRole),
        file("adobe772.dat", adobeWithCount(distinctRaw), PaletteRole),
        // Track lists
        file("track.bin",
             trackList(record("Ridge", "Ridge Run", "sk_Ridge_2.tga", 2, 40, 2500, 5, 3)),
             TrackRole | asDestination),
        file("long.bin",
             trackList(record("mountain", "TenLetters", "sk_Mounta_2.tga", 3, 255, 65535, 255, 4)),
             TrackRole),
        file("odd.bin", trackList(record("\xC9t\xE9", "Caf\xE9 _ 1", "", 1, 0, 0, 0, 7)),
             TrackRole),
        file("nonumbers.bin", noNumbersBytes, TrackRole),
        file("short.bin", Bytes(noNumbersBytes.begin(), noNumbersBytes.end() - 1), TrackRole),
        file("badstart.bin", badStart, TrackRole),
        file("longer.bin", longer, TrackRole),
        // What cannot be read or written
        {"folder", PoolEntry::Type::Folder, {}, false, false, asDestination},
        absent("missing.img", ImgRole),
        absent("missing.raw", ImageRole | NameRole | PaletteRole),
        absent("missing.png", ImageRole | NameRole | PaletteRole),
        absent("missing.bin", TrackRole),
        absent("nofolder/out.raw", asDestination),
        {"readonly.raw", PoolEntry::Type::File, distinctRaw, true, false,
         PaletteRole | asDestination},
        {"readonly.img", PoolEntry::Type::File, test::makeImgBytes(169, 20), true, false,
         ImgRole | asDestination},
        {"readonly.bin", PoolEntry::Type::File, trackList(noNumbers), true, false,
         TrackRole | asDestination},
        // New destinations, one for each kind of file that the window writes
        absent("out.raw", asDestination),
        absent("out.png", asDestination),
        absent("OUT.PNG", asDestination),
        absent("out.img", asDestination),
        absent("out.gpl", asDestination),
        absent("out.act", asDestination),
        absent("out.pal", asDestination),
        absent("Circuits.bin", asDestination),
    };
    // makePool throws when it cannot change an owner, so these two are listed only where it can.
    // Run as root, the pool is therefore two entries longer.
    if (canMakeOtherUsersFiles()) {
        // Root may replace another user's file, but not a read-only one.
        entries.push_back({"others.raw", PoolEntry::Type::File, varied(NameBytes, 9), false, true,
                           NameRole | asDestination});
        entries.push_back({"othersro.raw", PoolEntry::Type::File, distinctRaw, true, true,
                           PaletteRole | asDestination});
    }
    return entries;
}

} // namespace

// The position in this list is the setup index that poolEntries expects, so a new setup changes
// the index of those after it.
const std::vector<PaletteSetup>& paletteSetups() {
    static const std::vector<PaletteSetup> Setups = [] {
        const Bytes exact = fixtures::palette555Of(distinct());
        // 600 bytes whose first 512 are a good palette. The import asks for at least 512 bytes,
        // whereas writing an editor's palette or a PNG from Palette.555 asks for exactly 512, so
        // this setup tells the two rules apart.
        Bytes longer = exact;
        longer.resize(600, 1);
        return std::vector<PaletteSetup>{
            {"distinct", PoolEntry::Type::File, exact, false},
            {"coarse", PoolEntry::Type::File, fixtures::palette555Of(test::coarsePalette()), false},
            {"bit15", PoolEntry::Type::File, fixtures::palette555Of(withBit15()), false},
            {"short", PoolEntry::Type::File, Bytes(exact.begin(), exact.end() - 1), false},
            {"long", PoolEntry::Type::File, longer, false},
            {"readonly", PoolEntry::Type::File, exact, true},
            {"missing", PoolEntry::Type::Absent, {}, false},
            {"folder", PoolEntry::Type::Folder, {}, false},
        };
    }();
    return Setups;
}

int paletteSetupNamed(const std::string& name) {
    const auto& setups = paletteSetups();
    for (std::size_t i = 0; i < setups.size(); ++i) {
        if (name == setups[i].name)
            return static_cast<int>(i);
    }
    return -1;
}

// The reference stays valid for the rest of the run, as the pools are filled once and not changed
// again.
const std::vector<PoolEntry>& poolEntries(int setup) {
    static std::vector<std::vector<PoolEntry>> pools;
    if (pools.empty()) {
        const std::vector<PoolEntry> common = makeEntries();
        for (const PaletteSetup& palette : paletteSetups()) {
            // Each setup gets its own copy of the common files with Palette.555 as the last entry,
            // the one in which the pools differ.
            pools.push_back(common);
            pools.back().push_back({"Palette.555", palette.type, palette.bytes, palette.readOnly,
                                    false, PaletteRole | DestinationRole});
        }
    }
    // at() throws for an index out of range; the -1 of paletteSetupNamed turns into a huge number
    // and is caught in the same way.
    return pools.at(static_cast<std::size_t>(setup));
}

// The folder and the name are simply joined, so the folders in `places` need their trailing
// separator.
std::string pathOf(const Places& places, const std::string& name) {
    return (name == colour::Palette555Name ? places.program : places.pool) + name;
}

void makePool(const Places& places, const std::vector<PoolEntry>& entries) {
    for (const PoolEntry& entry : entries) {
        const std::string path = pathOf(places, entry.name);
        if (entry.type == PoolEntry::Type::Folder) {
            test::makeFolder(path);
            continue;
        }
        if (entry.type == PoolEntry::Type::Absent)
            continue;
        // The contents go in before the file becomes read-only, since an ordinary user could not
        // write them afterwards.
        test::writeBytes(path, entry.bytes);
        // Failing here ends the set-up: a file with the wrong owner would make the model expect
        // another outcome than the disk gives.
        if (entry.otherUser && ::chown(path.c_str(), OtherUserId, OtherUserId) != 0)
            throw std::runtime_error("could not give " + path + " to another user");
        if (entry.readOnly)
            test::makeReadOnly(path);
    }
}

// Only root may give files away, so the effective user decides. The model's write asks the same
// question before it replaces another user's file.
bool canMakeOtherUsersFiles() {
    return ::geteuid() == 0;
}

} // namespace walk
