// Image editors' palettes: GIMP .gpl, Adobe .act and JASC .pal, written and read back, checked
// against their documented layouts, and malformed ones refused with the reason.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour/EditorPalettes.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

namespace {

using colour::EditorPalette;
using test::Bytes;

// 256 differing triples, with 0 and 255 in every channel somewhere.
Bytes rawPalette() {
    // Red climbs, green falls and blue is 37 * i modulo 256. Entry 1 is therefore 1 254 37 and
    // entry 255 is 255 0 219, since 255 * 37 = 9435 and 9435 mod 256 = 219. The JASC test spells
    // out these very lines, so a change here must be carried over there.
    Bytes raw(768);
    for (std::size_t i = 0; i < 256; ++i) {
        raw[3 * i] = static_cast<std::uint8_t>(i);
        raw[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
        // Because 37 is odd, the 256 products modulo 256 all differ, so blue takes every value
        // once, but in a scattered order that shows up swapped or shifted entries.
        raw[3 * i + 2] = static_cast<std::uint8_t>((i * 37) & 0xFF);
    }
    return raw;
}

// Copies exactly the characters of the string; no terminating zero gets into the bytes.
Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::string textOf(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// What a read gave: the raw palette, or the text of the refusal (which names no file: "The
// file holds 255 colours, but ...").
struct Read {
    // Empty when the read was refused.
    Bytes raw;
    // Empty when the read succeeded, so tests compare it with "" first to see the reason if it did
    // not.
    std::string error;
};

// The size at opening is passed apart from the bytes so that a test can imitate a file whose
// length changed before it was read. Only BadContent becomes an error text; an exception of
// another type escapes and fails the test.
Read readAt(EditorPalette format, const Bytes& bytes, std::int64_t sizeAtOpen) {
    try {
        return {colour::readEditorPalette(format, bytes, sizeAtOpen), {}};
    } catch (const platform::BadContent& refusal) {
        return {{}, refusal.what()};
    }
}

// The ordinary case: the size at opening agrees with the bytes, so a refusal can only come from
// the content or the length itself.
Read read(EditorPalette format, const Bytes& bytes) {
    return readAt(format, bytes, static_cast<std::int64_t>(bytes.size()));
}

TEST(EditorPalettes, FormatComesFromTheExtensionInAnyCase) {
    EXPECT_EQ(EditorPalette::Gpl, colour::editorPaletteOf("a/b.gpl"));
    EXPECT_EQ(EditorPalette::Gpl, colour::editorPaletteOf("B.GpL"));
    EXPECT_EQ(EditorPalette::Act, colour::editorPaletteOf("x.ACT"));
    EXPECT_EQ(EditorPalette::Pal, colour::editorPaletteOf("x.pal"));
    // Only the last extension counts, so "x.gpl.raw" is no palette, and a bare "gpl" without a dot
    // has no extension at all.
    for (const char* other : {"x.raw", "x.png", "gpl", "x.gpl.raw", ".pa", ""})
        EXPECT_FALSE(colour::editorPaletteOf(other).has_value()) << other;
}

TEST(EditorPalettes, EachFormatRoundTrips256EntriesExactly) {
    const Bytes raw = rawPalette();
    for (const EditorPalette format :
         {EditorPalette::Gpl, EditorPalette::Act, EditorPalette::Pal}) {
        // The loop shares its expectations between formats, so the trace tells which one failed.
        SCOPED_TRACE(static_cast<int>(format));
        const Bytes file = colour::editorPaletteBytes(format, raw);
        const Read back = read(format, file);
        EXPECT_EQ("", back.error);
        EXPECT_TRUE(test::bytesEqual(raw, back.raw));
        // One byte short of 256 * 3 = 768: the writer answers with no bytes at all instead of a
        // partial file.
        EXPECT_TRUE(colour::editorPaletteBytes(format, Bytes(767)).empty());
    }
    // The Adobe table is the 768 bytes themselves; the longer form adds a count.
    EXPECT_TRUE(test::bytesEqual(raw, colour::editorPaletteBytes(EditorPalette::Act, raw)));
    Bytes counted = raw;
    // The count is stored high byte first: 0x01 0x00 is 256. The reader must accept it and still
    // return only the 768 bytes of the table.
    counted.insert(counted.end(), {0x01, 0x00, 0xFF, 0xFF});
    EXPECT_TRUE(test::bytesEqual(raw, read(EditorPalette::Act, counted).raw));
}

TEST(EditorPalettes, GimpPaletteFollowsItsDocumentedLayout) {
    const Bytes raw = rawPalette();
    const std::string text = textOf(colour::editorPaletteBytes(EditorPalette::Gpl, raw));
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each line is taken without its line break, and start moves just past it. A last line without
    // a break would not be collected and would leave start short of the end of the text, which the
    // next check catches.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(text.size(), start) << "the last line ends in a line break";
    ASSERT_GE(lines.size(), 259u);
    EXPECT_EQ("GIMP Palette", lines[0]);
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("Name: .+"))) << lines[1];
    EXPECT_EQ("Columns: 16", lines[2]);
    // Three numbers of one to three digits, optionally padded with spaces, then a tab and a name
    // that must not be empty.
    const std::regex colourLine("^ *([0-9]{1,3}) +([0-9]{1,3}) +([0-9]{1,3})\t(.+)$");
    std::size_t entry = 0;
    for (std::size_t i = 3; i < lines.size(); ++i) {
        // Comment lines are allowed only between the header and the first colour. Once an entry
        // has been counted, a line starting with "#" goes to the match below and fails there.
        if (lines[i].starts_with("#") && entry == 0)
            continue;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i], match, colourLine)) << lines[i];
        // Stops before a 257th colour would index past the palette: entry 255 reads up to raw[3 *
        // 255 + 2], the last of the 768 bytes.
        ASSERT_LT(entry, 256u);
        // Group 0 of a match is the whole line, so channel c is found in group c + 1.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(raw[3 * entry + c], std::stoi(match[c + 1].str())) << lines[i];
        ++entry;
    }
    EXPECT_EQ(256u, entry);
}

TEST(EditorPalettes, JascPaletteFollowsItsLayout) {
    const Bytes raw = rawPalette();
    const std::string text = textOf(colour::editorPaletteBytes(EditorPalette::Pal, raw));
    // Finding the text at position 0 means that the file starts with it. The two colours are
    // entries 0 and 1 of rawPalette.
    EXPECT_EQ(0u, text.find("JASC-PAL\r\n0100\r\n256\r\n0 255 0\r\n1 254 37\r\n"));
    EXPECT_EQ(std::string::npos, text.find("\t"));
    // The leading line break makes sure that the last line is exactly "255 0 219" and not merely
    // ends in it.
    EXPECT_TRUE(text.ends_with("\r\n255 0 219\r\n")) << text.substr(text.size() - 20);
}

// The whole file of each format for a palette of three colours and black elsewhere, spelled out:
// the header lines, then one line an entry in entry order.
TEST(EditorPalettes, EachWriterGivesTheFileSpelledOut) {
    Bytes raw(768, 0);
    const Bytes first = {255, 0, 0, 0, 128, 7};
    std::copy(first.begin(), first.end(), raw.begin());
    // Entry 255 begins at 3 * 255 = 765, so the last line of each file is checked with a colour of
    // its own.
    raw[765] = 1;
    raw[766] = 2;
    raw[767] = 3;

    std::string gimp = "GIMP Palette\n"
                       "Name: Palette.555\n"
                       "Columns: 16\n"
                       "# Entry i of the palette is colour i, from 0\n"
                       "255 0 0\tEntry 0\n"
                       "0 128 7\tEntry 1\n";
    std::string jasc = "JASC-PAL\r\n"
                       "0100\r\n"
                       "256\r\n"
                       "255 0 0\r\n"
                       "0 128 7\r\n";
    // Entries 2 to 254 are the black ones between the two leading colours and the last.
    for (int entry = 2; entry <= 254; ++entry) {
        gimp += "0 0 0\tEntry " + std::to_string(entry) + "\n";
        jasc += "0 0 0\r\n";
    }
    gimp += "1 2 3\tEntry 255\n";
    jasc += "1 2 3\r\n";
    EXPECT_EQ(gimp, textOf(colour::editorPaletteBytes(EditorPalette::Gpl, raw)));
    EXPECT_EQ(jasc, textOf(colour::editorPaletteBytes(EditorPalette::Pal, raw)));

    // Adobe's table is the triples themselves, without the count.
    Bytes act(768, 0);
    // The expected bytes are written out again instead of comparing with raw, so the test shows
    // the file itself.
    const Bytes actHead = {0xFF, 0x00, 0x00, 0x00, 0x80, 0x07};
    std::copy(actHead.begin(), actHead.end(), act.begin());
    act[765] = 0x01;
    act[766] = 0x02;
    act[767] = 0x03;
    EXPECT_TRUE(test::bytesEqual(act, colour::editorPaletteBytes(EditorPalette::Act, raw)));
}

TEST(EditorPalettes, GimpReaderTakesWhatGimpWrites) {
    // Differs from what our own writer gives in its line breaks, its column count and its
    // comments, one of them a bare "#". None of these may disturb the reader.
    std::string text =
        "GIMP Palette\r\nName: Track colours\r\nColumns: 8\r\n#\r\n# made by hand\r\n";
    for (int i = 0; i < 256; ++i)
        text += (i % 2 ? "  " : "") + std::to_string(i) + " " + std::to_string(i) + "  " +
                std::to_string(255 - i) + (i % 3 ? "\tUntitled\r\n" : "\r\n");
    // A blank line at the end must be neither counted as a colour nor refused.
    text += "\n";
    const Read palette = read(EditorPalette::Gpl, bytesOf(text));
    ASSERT_EQ("", palette.error);
    ASSERT_EQ(768u, palette.raw.size());
    // Entry 7 starts at byte 21: its red is 7 and its blue, at byte 23, is 255 - 7 = 248. Being
    // odd, it is also one of the indented lines.
    EXPECT_EQ(7, palette.raw[21]);
    EXPECT_EQ(248, palette.raw[23]);
}

std::string gimpWith(int colours, const std::string& extra = "") {
    std::string text = "GIMP Palette\nName: x\n";
    for (int i = 0; i < colours; ++i)
        text += "1 2 3\tc\n";
    return text + extra;
}

std::string jascWith(const std::string& count, int colours) {
    std::string text = "JASC-PAL\r\n0100\r\n" + count + "\r\n";
    for (int i = 0; i < colours; ++i)
        text += "1 2 3\r\n";
    return text;
}

TEST(EditorPalettes, MalformedPalettesAreRefusedWithTheReason) {
    Bytes shortCount = rawPalette();
    // The table still holds 256 triples; only the count, 0x00FF = 255, makes it wrong. The count
    // must be believed over the length.
    shortCount.insert(shortCount.end(), {0x00, 0xFF, 0x00, 0x00});
    const struct {
        const char* what;
        EditorPalette format;
        Bytes bytes;
        // The message without its opening "The file ", which the loop adds.
        std::string error;
    } cases[] = {
        {"gpl without its header", EditorPalette::Gpl, bytesOf("1 2 3\tx\n"),
         "is not a GIMP palette: its first line is not \"GIMP Palette\""},
        {"gpl of 255 colours", EditorPalette::Gpl, bytesOf(gimpWith(255)),
         "holds 255 colours, but a palette here must have exactly 256"},
        {"gpl of 257 colours", EditorPalette::Gpl, bytesOf(gimpWith(257)),
         "holds 257 colours, but a palette here must have exactly 256"},
        {"gpl with a value above 255", EditorPalette::Gpl, bytesOf(gimpWith(10, "1 256 3\n")),
         "is not a GIMP palette: line 13 is not a colour (\"R G B\" from 0 to 255, then a name)"},
        {"gpl with two values", EditorPalette::Gpl, bytesOf(gimpWith(3, "12 34\n")),
         "is not a GIMP palette: line 6 is not a colour (\"R G B\" from 0 to 255, then a name)"},
        {"empty gpl", EditorPalette::Gpl, Bytes{},
         "is not a GIMP palette: its first line is not \"GIMP Palette\""},
        {"pal without its header", EditorPalette::Pal, bytesOf("JASC\r\n0100\r\n256\r\n"),
         "is not a JASC palette: it does not start with \"JASC-PAL\" and \"0100\""},
        {"pal of 16 colours", EditorPalette::Pal, bytesOf(jascWith("16", 16)),
         "holds 16 colours, but a palette here must have exactly 256"},
        {"pal shorter than its count", EditorPalette::Pal, bytesOf(jascWith("256", 200)),
         "is not a JASC palette: it says 256 colours but holds 200"},
        {"pal with a line that is no colour", EditorPalette::Pal,
         bytesOf(jascWith("256", 4) + "1 2 x\r\n"),
         "is not a JASC palette: line 8 is not a colour (\"R G B\" from 0 to 255)"},
        {"pal with a count that is no number", EditorPalette::Pal, bytesOf(jascWith("2x", 0)),
         "is not a JASC palette: line 3 is not its number of colours"},
        {"act of 767 bytes", EditorPalette::Act, Bytes(767),
         "is 767 bytes, but an Adobe colour table is 768 or 772 bytes"},
        {"act that counts 255 colours", EditorPalette::Act, shortCount,
         "holds 255 colours, but a palette here must have exactly 256"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Read palette = read(c.format, c.bytes);
        EXPECT_EQ("The file " + c.error, palette.error);
        EXPECT_TRUE(palette.raw.empty());
    }
}

TEST(EditorPalettes, FilesThatAreTooLargeOrChangedWhileReadAreRefused) {
    const Bytes gimp = bytesOf(gimpWith(256));
    const Bytes jasc = bytesOf(jascWith("256", 256));
    const auto length = [](const Bytes& bytes) { return static_cast<std::int64_t>(bytes.size()); };
    // Only spaces, so it would not parse as text either; the refusal expected is nevertheless the
    // one about size, and it quotes the 100000 bytes at opening, not the length of this buffer.
    const Bytes large(colour::LargestEditorPaletteBytes + 1, ' ');
    const struct {
        const char* what;
        EditorPalette format;
        Bytes bytes;
        // Given separately from the bytes to make the two disagree. The GIMP text is 2069 bytes
        // and is said to have been 2059; the JASC text is 1813 and is said to have been 1816. Both
        // are otherwise complete palettes of 256 colours, and 768 and 772 are both valid Adobe
        // lengths, so only comparing the sizes can refuse them.
        std::int64_t sizeAtOpen;
        std::string error;
    } cases[] = {
        // The reader gets at most one byte past the largest it takes.
        {"gpl of 100,000 bytes", EditorPalette::Gpl, large, 100000,
         "is 100000 bytes, more than a palette of text needs"},
        {"pal of 100,000 bytes", EditorPalette::Pal, large, 100000,
         "is 100000 bytes, more than a palette of text needs"},
        {"act of 100,000 bytes", EditorPalette::Act, large, 100000,
         "is 100000 bytes, but an Adobe colour table is 768 or 772 bytes"},
        {"gpl that grew", EditorPalette::Gpl, gimp, length(gimp) - 10,
         "changed while it was read (" + std::to_string(length(gimp) - 10) +
             " bytes when opened, " + std::to_string(length(gimp)) + " read)"},
        {"pal that shrank", EditorPalette::Pal, jasc, length(jasc) + 3,
         "changed while it was read (" + std::to_string(length(jasc) + 3) + " bytes when opened, " +
             std::to_string(length(jasc)) + " read)"},
        {"act that grew", EditorPalette::Act, rawPalette(), 772,
         "changed while it was read (772 bytes when opened, 768 read)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Read palette = readAt(c.format, c.bytes, c.sizeAtOpen);
        EXPECT_EQ("The file " + c.error, palette.error);
        // A refused file must not hand over part of a palette.
        EXPECT_TRUE(palette.raw.empty());
    }
}

} // namespace
