// quarnel-cli with files under misleading names: what it reads is known by its bytes (a raw
// palette named .pal converts, a raw picture named .png imports, a PNG named .raw too), and what
// it writes is the kind --format names, else the kind its name says.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliRun.h"
#include "PngSupport.h"
#include "colour/EditorPalettes.h"

namespace {

using test::Bytes;
using test::describe;
using test::runCli;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool startsWithPng(const Bytes& bytes) {
    return bytes.size() > 8 && std::string(bytes.begin(), bytes.begin() + 4) == "\x89PNG";
}

class CliFileKinds : public ::testing::Test {
protected:
    void SetUp() override {
        m_img = test::imgWithDistinctPalette(168, 23);
        test::writeBytes(path("track.img"), m_img);
        test::writeBytes(path("Palette.555"), Bytes(m_img.begin() + 60, m_img.begin() + 572));
        // The parts as raw files, the names they are given below being misleading.
        ASSERT_EQ(0, runCli({"img-extract", path("track.img"), "--image", path("image.raw"),
                             "--palette", path("palette.raw"), "--name1", path("name1.raw"),
                             "--name2", path("name2.raw")})
                         .exit);
        ASSERT_EQ(0, runCli({"img-extract", path("track.img"), "--image", path("image.png"),
                             "--palette", path("palette.png")})
                         .exit);
    }
    std::string path(const std::string& name) const { return m_folder.path(name); }
    void copy(const std::string& from, const std::string& to) const {
        test::writeBytes(path(to), test::readBytes(path(from)));
    }

    test::TempFolder m_folder;
    Bytes m_img;
};

// palette-create reads each source as what it holds: the same Palette.555 from every one.
TEST_F(CliFileKinds, PalettesAreReadByTheirBytes) {
    ASSERT_EQ(
        0,
        runCli({"palette-extract", path("jasc.pal"), "--palette-file", path("Palette.555")}).exit);
    copy("palette.raw", "raw768.pal"); // the usual name for a raw palette in game modding
    copy("palette.raw", "raw768.gpl");
    copy("palette.png", "swatch.gpl");
    copy("palette.png", "swatch.raw");
    copy("jasc.pal", "jasc.raw");
    for (const char* source :
         {"raw768.pal", "raw768.gpl", "swatch.gpl", "swatch.raw", "jasc.raw"}) {
        SCOPED_TRACE(source);
        test::removeFile(path("made.555"));
        const test::CliResult result =
            runCli({"palette-create", path(source), "--palette-file", path("made.555")});
        ASSERT_EQ(0, result.exit) << describe(result);
        EXPECT_TRUE(test::bytesEqual(test::readBytes(path("Palette.555")),
                                     test::readBytes(path("made.555"))));
    }
    // Neither a palette nor 768 bytes: the reader its name asks for says why.
    test::writeBytes(path("junk.pal"), Bytes(100, 'x'));
    const test::CliResult junk =
        runCli({"palette-create", path("junk.pal"), "--palette-file", path("made.555")});
    EXPECT_EQ(1, junk.exit) << describe(junk);
    EXPECT_TRUE(contains(junk.err, "is not a JASC palette")) << junk.err;
}

// img-compose takes a raw picture named .png and a PNG named .raw as what they are.
TEST_F(CliFileKinds, PicturesAreReadByTheirBytes) {
    copy("image.raw", "image-raw.png");
    copy("name1.raw", "name1-raw.png");
    copy("name2.raw", "name2-raw.PNG");
    copy("image.png", "image-png.raw");
    const std::vector<std::string> images = {"image-raw.png", "image-png.raw"};
    for (const std::string& image : images) {
        SCOPED_TRACE(image);
        test::removeFile(path("composed.img"));
        const test::CliResult result =
            runCli({"img-compose", "--image", path(image), "--name1", path("name1-raw.png"),
                    "--name2", path("name2-raw.PNG"), "--palette-file", path("Palette.555"), "-o",
                    path("composed.img")});
        ASSERT_EQ(0, result.exit) << describe(result);
        EXPECT_TRUE(test::bytesEqual(m_img, test::readBytes(path("composed.img"))));
    }
}

// --format names the kind of every file written, whatever its name; without it, the name does.
TEST_F(CliFileKinds, FormatChoosesWhatIsWritten) {
    const Bytes raw = test::readBytes(path("palette.raw"));
    const struct {
        std::vector<std::string> arguments;
        const char* written;
        Bytes expected; // empty: a PNG
    } cases[] = {
        {{"palette-extract", path("game.pal"), "--format", "raw"}, "game.pal", raw},
        {{"palette-extract", path("out.raw"), "--format", "pal"},
         "out.raw",
         colour::editorPaletteBytes(colour::EditorPalette::Pal, raw)},
        {{"palette-extract", path("out.bin"), "--format", "png"}, "out.bin", {}},
        {{"palette-extract", path("plain.pal")},
         "plain.pal",
         colour::editorPaletteBytes(colour::EditorPalette::Pal, raw)},
        {{"img-extract", path("track.img"), "--palette", path("p.png"), "--format", "gpl"},
         "p.png",
         colour::editorPaletteBytes(colour::EditorPalette::Gpl, raw)},
        {{"img-extract", path("track.img"), "--image", path("i.png"), "--name1", path("n.png"),
          "--format", "raw"},
         "i.png",
         test::readBytes(path("image.raw"))},
        {{"img-extract", path("track.img"), "--image", path("i.raw"), "--format", "png"},
         "i.raw",
         {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        if (arguments[0] == "palette-extract")
            arguments.insert(arguments.end(), {"--palette-file", path("Palette.555")});
        SCOPED_TRACE(arguments[0] + " " + c.written);
        const test::CliResult result = runCli(arguments);
        ASSERT_EQ(0, result.exit) << describe(result);
        const Bytes written = test::readBytes(path(c.written));
        if (c.expected.empty())
            EXPECT_TRUE(startsWithPng(written));
        else
            EXPECT_TRUE(test::bytesEqual(c.expected, written));
    }
    EXPECT_EQ(test::readBytes(path("name1.raw")), test::readBytes(path("n.png")));
}

TEST_F(CliFileKinds, AFormatThatCannotBeWrittenIsRefused) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"img-extract", path("track.img"), "--image", path("x.raw"), "--format", "pal"},
         "--format pal is an image editor's palette: it goes with --palette alone"},
        {{"img-extract", path("track.img"), "--palette", path("x.raw"), "--name2", path("y.raw"),
          "--format", "act"},
         "--format act is an image editor's palette"},
        {{"img-extract", path("track.img"), "--output-dir", path("parts"), "--format", "raw"},
         "--format goes with --image"},
        {{"palette-extract", path("x.raw"), "--format", "jpeg"},
         "--format: 'jpeg' is not a kind of file: give raw, png, gpl, act or pal"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(message);
        const test::CliResult result = runCli(arguments);
        EXPECT_EQ(2, result.exit) << describe(result);
        EXPECT_TRUE(contains(result.err, message)) << result.err;
    }
    for (const char* name : {"x.raw", "y.raw", "parts"})
        EXPECT_FALSE(test::exists(path(name))) << name;
}

} // namespace
