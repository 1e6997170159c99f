// Image editors' palettes on the command line: palette-extract and img-extract --palette write
// .gpl, .act and .pal by the name, palette-create reads them back, and a malformed one changes
// nothing.
#include <gtest/gtest.h>

#include "CliRun.h"
#include "colour/EditorPalettes.h"

namespace {

using test::Bytes;
using test::runCli;

// 256 distinct words, none with bit 15, as a Palette.555.
Bytes palette555() {
    // 256 words of two bytes each.
    Bytes words(512);
    // The values rise by 127 from 11, so no two are equal: entry 1 is 138 and entry 255 is 32396.
    // That is still below 0x8000, so the mask changes nothing at this size; it keeps bit 15 clear
    // if the numbers are changed.
    for (std::size_t i = 0; i < 256; ++i)
        test::putU16(words, 2 * i, static_cast<std::uint16_t>((i * 127 + 11) & 0x7FFF));
    return words;
}

TEST(CliEditorPalette, EachFormatRoundTripsThroughPalette555) {
    test::TempFolder folder;
    const Bytes original = palette555();
    test::writeBytes(folder.path("Palette.555"), original);
    // The mixed case is deliberate: the ending chooses the format whether it is written in
    // capitals or not.
    for (const char* name : {"p.gpl", "P.ACT", "p.Pal"}) {
        SCOPED_TRACE(name);
        test::CliResult extracted = runCli(
            {"palette-extract", folder.path(name), "--palette-file", folder.path("Palette.555")});
        ASSERT_EQ(0, extracted.exit) << describe(extracted);
        const Bytes written = test::readBytes(folder.path(name));
        // The file is the editor's format of the raw palette.
        test::CliResult raw = runCli({"palette-extract", folder.path("p.raw"), "--palette-file",
                                      folder.path("Palette.555")});
        ASSERT_EQ(0, raw.exit) << describe(raw);
        // The expected bytes are made by the library from the raw palette, so the command and the
        // library must agree on the format before the way back is tried.
        EXPECT_TRUE(
            test::bytesEqual(colour::editorPaletteBytes(*colour::editorPaletteOf(name),
                                                        test::readBytes(folder.path("p.raw"))),
                             written));

        test::CliResult created = runCli(
            {"palette-create", folder.path(name), "--palette-file", folder.path("back.555")});
        // Fatal, because back.555 is reused: after a failed run, the comparison below could pass
        // on the file of the previous format.
        ASSERT_EQ(0, created.exit) << describe(created);
        EXPECT_TRUE(test::bytesEqual(original, test::readBytes(folder.path("back.555"))));
    }
}

TEST(CliEditorPalette, ImgExtractWritesTheImgsOwnPalette) {
    test::TempFolder folder;
    const Bytes img = test::makeImgBytes(167, 5);
    test::writeBytes(folder.path("t.img"), img);
    test::CliResult result =
        runCli({"img-extract", folder.path("t.img"), "--palette", folder.path("t.gpl")});
    ASSERT_EQ(0, result.exit) << describe(result);
    test::CliResult raw =
        runCli({"img-extract", folder.path("t.img"), "--palette", folder.path("t.raw")});
    ASSERT_EQ(0, raw.exit) << describe(raw);
    const Bytes gimp = test::readBytes(folder.path("t.gpl"));
    // The .gpl file is read back to raw bytes and compared with the raw export of the same image,
    // so the check does not depend on how the text is laid out.
    const Bytes back = colour::readEditorPalette(colour::EditorPalette::Gpl, gimp,
                                                 static_cast<std::int64_t>(gimp.size()));
    EXPECT_TRUE(test::bytesEqual(test::readBytes(folder.path("t.raw")), back));
}

TEST(CliEditorPalette, MalformedPaletteConvertsNothing) {
    test::TempFolder folder;
    const Bytes original = palette555();
    test::writeBytes(folder.path("Palette.555"), original);
    std::string gimp = "GIMP Palette\nName: short\n";
    // One entry short of 256, with every line well formed, so only the count can be the reason for
    // the refusal.
    for (int i = 0; i < 255; ++i)
        gimp += "1 2 3\tx\n";
    test::writeBytes(folder.path("short.gpl"), test::toBytes(gimp));
    // 770 lies between the two accepted sizes, 768 and 772.
    test::writeBytes(folder.path("odd.act"), Bytes(770, 1));
    const std::pair<const char*, std::string> cases[] = {
        {"short.gpl", "holds 255 colours, but a palette here must have exactly 256"},
        {"odd.act", "is 770 bytes, but an Adobe colour table is 768 or 772 bytes"},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        test::CliResult result = runCli(
            {"palette-create", folder.path(name), "--palette-file", folder.path("Palette.555")});
        // Status 1, not 2: the command line is in order and it is the content of the file that
        // fails.
        EXPECT_EQ(1, result.exit) << describe(result);
        EXPECT_EQ("Nothing was converted: '" + folder.path(name) + "' " + reason + "; '" +
                      folder.path("Palette.555") + "' was not written.\n",
                  result.err);
        // The destination already holds a good palette, which must survive each case unchanged;
        // the next case relies on that too.
        EXPECT_TRUE(test::bytesEqual(original, test::readBytes(folder.path("Palette.555"))));
    }
}

} // namespace
