// quarnel-cli.exe end to end on Windows, with what only Windows has: UTF-16 command lines with
// accented and Japanese names, backslashes, the Qt module missing.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/CliRun.h"
#include "support/TestSupport.h"

namespace {

using test::Bytes;

using test::CliResult;
using test::describe;
using test::runCli;

// An IMG whose palette is the distinct Palette.555, so that every colour of its circuit image
// is in the palette that palette-create makes from its own palette.
Bytes imgWithDistinctPalette(int height, std::uint32_t seed) {
    Bytes img = test::makeImgBytes(height, seed);
    const Bytes palette = test::makeDistinctPalette555();
    std::copy(palette.begin(), palette.end(), img.begin() + 60);
    return img;
}

// IMG to raw files and back, every name accented (and one in Japanese), the folder too: the
// rebuilt IMG is the original byte for byte, and the paths printed are the UTF-8 given.
TEST(WindowsCli, ImgRoundTripThroughRawFilesWithAccentedNames) {
    test::TempFolder temp;
    const std::string folder = temp.path("Pistes \xC3\xA9t\xC3\xA9"); // "Pistes été"
    ASSERT_TRUE(test::makeFolder(folder));
    const auto path = [&](const std::string& name) { return folder + "\\" + name; };
    const std::string source =
        path("Cr\xC3\xAAte \xE6\x97\xA5\xE6\x9C\xAC.img"); // "Crête 日本.img"
    const Bytes original = imgWithDistinctPalette(169, 21);
    test::writeBytes(source, original);

    const CliResult extracted =
        runCli({"img-extract", source, "--image", path("image \xC3\xA9.raw"), "--palette",
                path("palette \xC3\xA9.raw"), "--name1", path("nom \xC3\xA9.raw"), "--name2",
                path("nom \xC3\xA9 miroir.raw")});
    ASSERT_EQ(extracted.exit, 0) << describe(extracted);
    EXPECT_EQ(test::readBytes(path("image \xC3\xA9.raw")).size(), 288u * 169u * 3u);

    const CliResult palette = runCli({"palette-create", path("palette \xC3\xA9.raw"),
                                      "--palette-file", path("Palette \xC3\xA9.555")});
    ASSERT_EQ(palette.exit, 0) << describe(palette);

    const std::string rebuilt = path("reconstruit \xC3\xA9.img");
    const CliResult composed =
        runCli({"img-compose", "--image", path("image \xC3\xA9.raw"), "--name1",
                path("nom \xC3\xA9.raw"), "--name2", path("nom \xC3\xA9 miroir.raw"), "--output",
                rebuilt, "--palette-file", path("Palette \xC3\xA9.555")});
    ASSERT_EQ(composed.exit, 0) << describe(composed);
    EXPECT_EQ(composed.out, "Circuit Image succesfully loaded\n") << "no \\r added";
    EXPECT_TRUE(test::bytesEqual(original, test::readBytes(rebuilt)));

    const CliResult info = runCli({"img-info", source, rebuilt});
    EXPECT_EQ(info.exit, 0) << describe(info);
    EXPECT_EQ(info.out, "file: " + source + "\nresult: 0\nwidth: 288\nheight: 169\n" +
                            "file: " + rebuilt + "\nresult: 0\nwidth: 288\nheight: 169\n");
}

// Several IMG files into a folder: the folder and the parts' names keep their accents.
TEST(WindowsCli, ExtractsIntoAnAccentedFolder) {
    test::TempFolder temp;
    const std::string source = temp.path("r\xC3\xA9sum\xC3\xA9.img"); // "résumé.img"
    test::writeBytes(source, test::makeImgBytes(167, 5));
    const std::string folder = temp.path("sortie \xC3\xA9"); // "sortie é"
    const CliResult result = runCli({"img-extract", "--raw", "--output-dir", folder, source});
    ASSERT_EQ(result.exit, 0) << describe(result);
    for (const char* part : {"_image", "_palette", "_name1", "_name2"}) {
        const std::string path = folder + "/r\xC3\xA9sum\xC3\xA9" + part + ".raw";
        EXPECT_TRUE(test::exists(path)) << path;
    }
    EXPECT_EQ(test::readBytes(folder + "/r\xC3\xA9sum\xC3\xA9_image.raw").size(), 288u * 167u * 3u);
}

// PNG needs no Qt: the PNG is written with or without the Qt module. Without it (a build without
// Qt for Windows) a drawn picture fails with one message that says what is missing; a copy
// without the module is tested with the command line's PNG tests. Raw files work all the same.
// Failures keep the exit codes of every system.
TEST(WindowsCli, PngNeedsNoQtModuleAndExitCodes) {
    test::TempFolder folder;
    const std::string source = folder.path("track.img");
    test::writeBytes(source, test::makeImgBytes(167, 3));

    const CliResult png = runCli({"img-extract", source, "--image", folder.path("image.png")});
    EXPECT_EQ(png.exit, 0) << describe(png);
    const test::Bytes written = test::readBytes(folder.path("image.png"));
    EXPECT_EQ(
        std::string(written.begin(), written.begin() + std::min<std::size_t>(4, written.size())),
        "\x89PNG");

    const CliResult preview = runCli({"preview", source, "-o", folder.path("preview.png")});
#ifdef QUARNEL_PICTURE_MODULE
    EXPECT_EQ(preview.exit, 0) << describe(preview);
    EXPECT_TRUE(test::exists(folder.path("preview.png")));
#else
    EXPECT_EQ(preview.exit, 1) << describe(preview);
    EXPECT_NE(preview.err.find("Drawn pictures need '"), std::string::npos) << preview.err;
    EXPECT_NE(preview.err.find("libquarnel-cli-qt.dll', which could not be loaded (the Qt module, "
                               "or a Qt DLL that it needs, is not there)"),
              std::string::npos)
        << preview.err;
    EXPECT_FALSE(test::exists(folder.path("preview.png")));
#endif

    const CliResult raw = runCli({"img-extract", source, "--image", folder.path("image.raw")});
    EXPECT_EQ(raw.exit, 0) << describe(raw);
    EXPECT_TRUE(test::exists(folder.path("image.raw")));

    const CliResult missing = runCli({"img-info", folder.path("missing.img")});
    EXPECT_EQ(missing.exit, 1) << describe(missing);
    const CliResult usage = runCli({"img-info", "--no-such-option"});
    EXPECT_EQ(usage.exit, 2) << describe(usage);
}

// Text fields reach the program in UTF-8 and leave it so: an accented track name through
// Circuits.bin and back.
TEST(WindowsCli, AccentedFieldsRoundTripThroughCircuitsBin) {
    test::TempFolder folder;
    const std::string file = folder.path("Circuits.bin");
    const CliResult written = runCli({"circuits-write", file, "--file-name", "alder", "--menu-name",
                                      "Cr\xC3\xAAte \xC3\xA9t\xC3\xA9", "--id1", "1", "--id2", "0",
                                      "--length", "2500", "--laps", "3", "--level", "2"});
    ASSERT_EQ(written.exit, 0) << describe(written);
    const CliResult read = runCli({"circuits-read", file});
    EXPECT_EQ(read.exit, 0) << describe(read);
    EXPECT_NE(read.out.find("\nmenu_name=Cr\xC3\xAAte \xC3\xA9t\xC3\xA9\n"), std::string::npos)
        << read.out;
}

} // namespace
