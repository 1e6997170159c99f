// img-compose --report-colours, and img-info and img-extract over several files.
#include <QImage>

#include <gtest/gtest.h>

#include "CliRun.h"
#include "PngSupport.h"

namespace {

using test::Bytes;
using test::runCli;

// Runs the command line program on files in a temporary folder and compares its exit code, its two
// output streams and the files it leaves behind. One fixture composes an IMG from a picture with
// colours its palette lacks and checks the report on them. The other offers a good, a shortened
// and another good IMG, so that a failure in the middle must not stop the rest. Each test gets a
// fresh fixture whose SetUp writes the inputs before the test body runs, so a test may overwrite
// them. The last test compares a run on a terminal with one without.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A palette whose usable part ends at its first zero entry after entry 0 (entry 5), with an
// entry that has bit 15 set; and a circuit image of black with a few stray colours.
class CliColourReport : public ::testing::Test {
protected:
    // The palette words and the stray pixels belong together: the counts, first positions and
    // distances in the expected report follow from both, so a change here has to be worked through
    // there as well.
    void SetUp() override {
        Bytes palette(512, 0);
        // Each word holds five bits per channel with red highest, and a channel reads back as
        // eight times its value: 0x7FFF gives 248 three times, 0x7C00 is red alone, and 0x4210 is
        // 16 in each channel, the grey 128.
        const std::uint16_t words[] = {0x0000, 0x7FFF, 0x7C00, 0x03E0, 0x801F, 0x0000, 0x4210};
        for (std::size_t i = 0; i < std::size(words); ++i)
            test::putU16(palette, 2 * i, words[i]);
        test::writeBytes(m_folder.path("Palette.555"), palette);

        m_image = Bytes(288 * 167 * 3, 0);
        auto put = [this](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            // Rows follow each other without padding, three bytes a pixel: (0, 1) starts at byte
            // 864, and (287, 166) at 144285, the last three bytes of the 144288.
            const std::size_t at = 3 * (static_cast<std::size_t>(y) * 288 + x);
            m_image[at] = r;
            m_image[at + 1] = g;
            m_image[at + 2] = b;
        };
        put(5, 0, 128, 128, 128); // entry 6 holds it, but lies past the usable part
        put(6, 0, 128, 128, 128);
        // This grey pixel lies further left but a row lower, so "first at (5, 0)" holds only for a
        // scan row by row; going down the columns would meet (0, 1) first.
        put(0, 1, 128, 128, 128);
        put(0, 2, 200, 200, 0); // as far from red as from green: the lower entry wins
        put(1, 2, 200, 200, 0);
        put(3, 2, 0, 0, 255); // only entry 4 has it, with bit 15 set
        put(100, 166, 0, 0, 255);
        // This is the last pixel of the image, so a scan that ends a row or a column early would
        // lose the colour from the report.
        put(287, 166, 250, 100, 0);
        // Matching is done on the packed value, not on the 8-bit one: 7 shifted right by 3 is 0,
        // and 255 becomes 31 although entry 1 reads back as 248. Neither pixel may appear in the
        // report.
        put(9, 9, 7, 7, 7);        // packs to 0: matches entry 0
        put(10, 9, 255, 255, 255); // matches entry 1
        test::writeBytes(m_folder.path("image.raw"), m_image);
        // Both sources hold the same pixels, so one expected report serves for the raw file and
        // the PNG.
        test::savePng(test::imageFromRaw(m_image, 288, 167), m_folder.path("image.png"));
        test::writeBytes(m_folder.path("name.raw"), Bytes(3468, 0));
    }

    // Every path except the image is fixed, so a test changes the outcome by rewriting the files
    // of SetUp before it calls this. Both names come from the same blank file.
    test::CliResult compose(const std::string& imageFile) {
        return runCli({"img-compose", "--image", m_folder.path(imageFile), "--name1",
                       m_folder.path("name.raw"), "--name2", m_folder.path("name.raw"), "-o",
                       m_folder.path("out.img"), "--palette-file", m_folder.path("Palette.555"),
                       "--report-colours"});
    }

    test::TempFolder m_folder;
    Bytes m_image;
};

TEST_F(CliColourReport, ListsEveryStrayColourOnceMostFrequentFirst) {
    const std::string expected =
        "4 colours are not in the palette, which may match entries 0 to 5; most frequent first:\n"
        "R:128 G:128 B:128: 3 pixels, first at (5, 0), nearest entry 1 (R:248 G:248 B:248) at "
        "distance 207.8\n"
        "R:200 G:200 B:0: 2 pixels, first at (0, 2), nearest entry 2 (R:248 G:0 B:0) at "
        "distance 205.7\n"
        "R:0 G:0 B:255: 2 pixels, first at (3, 2), nearest entry 0 (R:0 G:0 B:0) at "
        "distance 255.0\n"
        "R:250 G:100 B:0: 1 pixel, first at (287, 166), nearest entry 2 (R:248 G:0 B:0) at "
        "distance 100.0\n";
    for (const char* source : {"image.raw", "image.png"}) {
        SCOPED_TRACE(source);
        test::CliResult result = compose(source);
        EXPECT_EQ(1, result.exit) << describe(result);
        EXPECT_EQ(expected, result.out);
        // The full list replaces the message about the first colour alone.
        EXPECT_FALSE(contains(result.err, "not in Palette")) << result.err;
        EXPECT_TRUE(
            contains(result.err, m_folder.path(source) + ": Error : 2\nNothing was written"))
            << result.err;
        // The report comes in place of a composed file, so the destination must not even have been
        // created.
        EXPECT_FALSE(test::exists(m_folder.path("out.img")));
    }
}

// The black image replaces the one from SetUp, so no stray colour is left. The option then adds
// nothing to the usual output, and the IMG is written: 288 x 167 index bytes and 5196 others,
// 53292 in all.
TEST_F(CliColourReport, ImageWhoseColoursAllMatchIsComposed) {
    const Bytes black(288 * 167 * 3, 0);
    test::writeBytes(m_folder.path("image.raw"), black);
    test::CliResult result = compose("image.raw");
    ASSERT_EQ(0, result.exit) << describe(result);
    EXPECT_EQ("Circuit Image succesfully loaded\n", result.out);
    EXPECT_EQ(std::size_t{288 * 167 + 5196}, test::readBytes(m_folder.path("out.img")).size());
}

// The image still has its stray colours, but with a palette of 100 bytes there is nothing to
// compare them with, so standard output stays empty and the palette error comes before the image
// error.
TEST_F(CliColourReport, OtherFailuresAreReportedAsWithoutTheOption) {
    test::writeBytes(m_folder.path("Palette.555"), Bytes(100, 1));
    test::CliResult result = compose("image.raw");
    EXPECT_EQ(1, result.exit) << describe(result);
    EXPECT_EQ("", result.out);
    EXPECT_TRUE(contains(result.err, m_folder.path("Palette.555") + ": Bad Palette.555 file\n'" +
                                         m_folder.path("Palette.555") +
                                         "' is 100 bytes, but a Palette.555 must be at least 512 "
                                         "bytes: 256 colours of 2 bytes.\n" +
                                         m_folder.path("image.raw") + ": Error : 1\n"))
        << result.err;
}

// Three IMG files, the middle one cut short.
class CliBatch : public ::testing::Test {
protected:
    // The shortened file lacks just its last byte, so its header is intact and still promises
    // 53292 bytes. The second dot in "ridge.v2.img" matters for the part names, where only the
    // final extension may be dropped.
    void SetUp() override {
        m_first = test::makeImgBytes(167, 31);
        m_last = test::makeImgBytes(170, 32);
        test::writeBytes(m_folder.path("alder.img"), m_first);
        test::writeBytes(m_folder.path("broken.img"), Bytes(m_first.begin(), m_first.end() - 1));
        test::writeBytes(m_folder.path("ridge.v2.img"), m_last);
    }
    // The bad file stands between the good ones, so results for the last file prove that the run
    // went on after the failure.
    std::vector<std::string> files() const {
        return {m_folder.path("alder.img"), m_folder.path("broken.img"),
                m_folder.path("ridge.v2.img")};
    }

    test::TempFolder m_folder;
    // The bytes are kept in memory so that extracted parts can be compared with what was stored,
    // without reading the IMG again.
    Bytes m_first;
    Bytes m_last;
};

// The bad file keeps its place in standard output with a result but no size, while its explanation
// goes to standard error. One failure is enough for exit code 1; the second run, without that
// file, must return 0.
TEST_F(CliBatch, InfoReportsEveryFile) {
    std::vector<std::string> arguments{"img-info"};
    for (const std::string& file : files())
        arguments.push_back(file);
    test::CliResult result = runCli(arguments);
    EXPECT_EQ(1, result.exit) << describe(result);
    EXPECT_EQ("file: " + m_folder.path("alder.img") + "\nresult: 0\nwidth: 288\nheight: 167\n" +
                  "file: " + m_folder.path("broken.img") + "\nresult: 2\n" + "file: " +
                  m_folder.path("ridge.v2.img") + "\nresult: 0\nwidth: 288\nheight: 170\n",
              result.out);
    EXPECT_EQ(m_folder.path("broken.img") + ": Error : 2\n'" + m_folder.path("broken.img") +
                  "' is 53291 bytes, but its header describes an IMG of 167 rows, which is 53292 "
                  "bytes.\n",
              result.err);

    test::CliResult good =
        runCli({"img-info", m_folder.path("alder.img"), m_folder.path("ridge.v2.img")});
    EXPECT_EQ(0, good.exit) << describe(good);
}

TEST_F(CliBatch, ExtractGoesOnPastABadFile) {
    const std::string out = m_folder.path("parts");
    std::vector<std::string> arguments{"img-extract", "--output-dir", out};
    for (const std::string& file : files())
        arguments.push_back(file);
    test::CliResult result = runCli(arguments);
    EXPECT_EQ(1, result.exit) << describe(result);
    // Builds the list of written files in the order the program prints it: image, palette, name1,
    // name2. The list of names further down is in alphabetical order instead.
    auto parts = [&out](const std::string& name, const std::string& extension) {
        return out + "/" + name + "_image" + extension + ", " + out + "/" + name + "_palette" +
               extension + ", " + out + "/" + name + "_name1" + extension + ", " + out + "/" +
               name + "_name2" + extension;
    };
    EXPECT_EQ(m_folder.path("alder.img") + ": 288 x 167, wrote " + parts("alder", ".png") + "\n" +
                  m_folder.path("ridge.v2.img") + ": 288 x 170, wrote " +
                  parts("ridge.v2", ".png") + "\n2 of 3 files extracted.\n",
              result.out);
    EXPECT_EQ(m_folder.path("broken.img") + ": Error : 2\n'" + m_folder.path("broken.img") +
                  "' is 53291 bytes, but its header describes an IMG of 167 rows, which is 53292 "
                  "bytes.\n",
              result.err);
    const std::vector<std::string> expected = {
        "alder_image.png",    "alder_name1.png",    "alder_name2.png",    "alder_palette.png",
        "ridge.v2_image.png", "ridge.v2_name1.png", "ridge.v2_name2.png", "ridge.v2_palette.png"};
    // Gathering the names that exist, rather than checking them one by one, makes a failure show
    // at once which parts are missing.
    std::vector<std::string> written;
    for (const std::string& name : expected) {
        if (test::exists(out + "/" + name))
            written.push_back(name);
    }
    EXPECT_EQ(expected, written);
    EXPECT_FALSE(test::exists(out + "/broken_image.png"));

    // The last file's parts hold its own content.
    const QImage image = test::loadPng(out + "/ridge.v2_image.png");
    // The size has to be right before the pixels are read, since (287, 169) exists only in an
    // image of 170 rows. It also tells this file from alder, which has 167.
    ASSERT_EQ(QSize(288, 170), image.size());
    EXPECT_EQ(test::pixelIndex(m_last, 287, 169), image.pixelIndex(287, 169));
    EXPECT_EQ(test::unpackRgb(test::paletteWord(m_last, 255)), image.color(255));
    const QImage name2 = test::loadPng(out + "/ridge.v2_name2.png");
    EXPECT_EQ(test::unpackRgb(test::nameWord(m_last, 1, 5, 7)), name2.pixel(5, 7));
}

// The single export writes the same four files for each name, so the second round replaces those
// of the first. That is why the parts are compared inside the loop.
TEST_F(CliBatch, RawPartsEqualTheSingleFileExports) {
    const std::string out = m_folder.path("raw");
    test::CliResult result = runCli({"img-extract", m_folder.path("alder.img"),
                                     m_folder.path("ridge.v2.img"), "--output-dir", out, "--raw"});
    ASSERT_EQ(0, result.exit) << describe(result);
    EXPECT_TRUE(contains(result.out, "2 of 2 files extracted.\n")) << result.out;
    for (const char* name : {"alder", "ridge.v2"}) {
        SCOPED_TRACE(name);
        test::CliResult single =
            runCli({"img-extract", m_folder.path(std::string(name) + ".img"), "--image",
                    m_folder.path("image.raw"), "--palette", m_folder.path("palette.raw"),
                    "--name1", m_folder.path("name1.raw"), "--name2", m_folder.path("name2.raw")});
        ASSERT_EQ(0, single.exit) << describe(single);
        for (const char* part : {"image", "palette", "name1", "name2"}) {
            SCOPED_TRACE(part);
            EXPECT_TRUE(test::bytesEqual(test::readBytes(m_folder.path(std::string(part) + ".raw")),
                                         test::readBytes(out + "/" + name + "_" + part + ".raw")));
        }
    }
}

// A part that cannot be written is named after the file whose part it is; the others go on.
TEST_F(CliBatch, APartThatCannotBeWrittenIsNamed) {
    // The folder must exist before the run, because the read-only file that blocks alder's palette
    // has to be in it already.
    const std::string out = m_folder.path("parts");
    ASSERT_TRUE(test::makeFolder(out));
    const std::string locked = out + "/alder_palette.raw";
    test::writeBytes(locked, test::toBytes("kept"));
    test::makeReadOnly(locked);
    test::CliResult result = runCli({"img-extract", m_folder.path("alder.img"),
                                     m_folder.path("ridge.v2.img"), "--output-dir", out, "--raw"});
    EXPECT_EQ(1, result.exit) << describe(result);
    EXPECT_EQ(m_folder.path("alder.img") + ": " + locked + ": File access denied.\n'" + locked +
                  "' is read-only.\n",
              result.err);
    // A file counts as extracted only if all its parts were written: alder fails on one of four
    // and is left out of the count.
    EXPECT_TRUE(contains(result.out, "1 of 2 files extracted.")) << result.out;
    EXPECT_TRUE(test::bytesEqual(test::toBytes("kept"), test::readBytes(locked)));
}

// A folder that cannot be made, because a file or a file on its way has its name: nothing is
// extracted, and the message names the folder.
TEST_F(CliBatch, AFolderThatCannotBeMadeExtractsNothing) {
    test::writeBytes(m_folder.path("taken"), test::toBytes("a file"));
    // The first path is itself a file, and the second would need that file to be a folder.
    for (const std::string& out : {m_folder.path("taken"), m_folder.path("taken/parts")}) {
        SCOPED_TRACE(out);
        test::CliResult result =
            runCli({"img-extract", m_folder.path("alder.img"), "--output-dir", out, "--raw"});
        EXPECT_EQ(1, result.exit) << describe(result);
        EXPECT_EQ("", result.out);
        // A result of 0 from find means that the message begins with this text; what follows it is
        // not compared.
        EXPECT_EQ(0u, result.err.find("Nothing was extracted: the folder '" + out +
                                      "' could not be made"))
            << result.err;
        EXPECT_EQ((std::vector<std::string>{"alder.img", "broken.img", "ridge.v2.img", "taken"}),
                  m_folder.entries());
    }
}

// Part names come from the file name without its folder, so two files called alder.img would claim
// the same parts. The second one has 170 rows, so its image would be 146880 bytes, and 144288
// shows that the first was kept.
TEST_F(CliBatch, SameNameTwiceIsNotOverwritten) {
    test::TempFolder other;
    test::writeBytes(other.path("alder.img"), m_last);
    const std::string out = m_folder.path("parts");
    test::CliResult result = runCli({"img-extract", m_folder.path("alder.img"),
                                     other.path("alder.img"), "--output-dir", out, "--raw"});
    EXPECT_EQ(1, result.exit) << describe(result);
    EXPECT_TRUE(contains(result.err, other.path("alder.img") + ": skipped")) << result.err;
    EXPECT_TRUE(contains(result.out, "1 of 2 files extracted.")) << result.out;
    // The first file's parts stay: 167 rows.
    EXPECT_EQ(std::size_t{288 * 167 * 3}, test::readBytes(out + "/alder_image.raw").size());
}

// A command line that is refused gives exit code 2, unlike the 1 for a file that fails. The IMG
// files named here are good, so only the combination of options can be the reason, and neither the
// output file nor the folder may appear.
TEST_F(CliBatch, RefusedCombinations) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"img-extract", m_folder.path("alder.img"), m_folder.path("ridge.v2.img"), "--image",
          m_folder.path("x.raw")},
         "several IMG files need --output-dir"},
        {{"img-extract", m_folder.path("alder.img"), "--output-dir", m_folder.path("p"), "--image",
          m_folder.path("x.raw")},
         "--output-dir names every part itself"},
        {{"img-extract", m_folder.path("alder.img"), "--image", m_folder.path("x.raw"), "--raw"},
         "--raw goes with --output-dir"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(message);
        test::CliResult result = runCli(arguments);
        EXPECT_EQ(2, result.exit) << describe(result);
        EXPECT_TRUE(contains(result.err, message)) << result.err;
        EXPECT_FALSE(test::exists(m_folder.path("x.raw")));
        EXPECT_FALSE(test::exists(m_folder.path("p")));
    }
}

} // namespace

namespace {

TEST(CliBatchProgress, ShownOnATerminalForMoreThanFiveFiles) {
#ifdef _WIN32
    GTEST_SKIP() << "the terminal here is a POSIX pseudo-terminal, which Windows does not have";
#else
    test::TempFolder folder;
    test::writeBytes(folder.path("track.img"), test::makeImgBytes(167, 3));
    // Five and six files stand on either side of the limit: five print no progress, six do. The
    // same IMG may be repeated because img-info writes no parts that could clash.
    for (std::size_t count : {5u, 6u}) {
        SCOPED_TRACE(count);
        std::vector<std::string> arguments{"img-info"};
        for (std::size_t i = 0; i < count; ++i)
            arguments.push_back(folder.path("track.img"));
        test::CliResult terminal = test::runCliOnTerminal(arguments);
        EXPECT_EQ(0, terminal.exit) << describe(terminal);
        const std::string last = "[" + std::to_string(count) + "/" + std::to_string(count) + "] ";
        if (count > 5) {
            // The carriage return goes back to the start of the line and the escape sequence
            // erases to its end, so each step overwrites the one before.
            EXPECT_TRUE(contains(terminal.err, "\r\x1b[K[1/6] " + folder.path("track.img")))
                << terminal.err;
            EXPECT_TRUE(contains(terminal.err, last)) << terminal.err;
            // The line is cleared at the end: nothing is left standing on the terminal.
            EXPECT_EQ("\r\x1b[K", terminal.err.substr(terminal.err.size() - 4));
        } else {
            EXPECT_EQ("", terminal.err);
        }
        // Not on a file, however many.
        test::CliResult file = runCli(arguments);
        EXPECT_EQ("", file.err);
        // Progress goes to standard error alone, so standard output must be the same with and
        // without a terminal.
        EXPECT_EQ(terminal.out, file.out);
    }
#endif
}

} // namespace
