// img-info, img-extract and img-compose, run through the real executable on IMG files and raw
// RGB files made here.
#include <algorithm>
#include <array>
#include <memory>

#include <gtest/gtest.h>

#include "CliRun.h"
#include "img/ImgFile.h"
#include "pictures/PictureFiles.h"

namespace {

using test::Bytes;
using test::runCli;

// Red is in bits 10 to 14 of the word, green in bits 5 to 9 and blue in bits 0 to 4. Each five-bit
// value moves to the top of its byte and the low three bits stay zero, so 0x7FFF gives 248, 248,
// 248 rather than 255. Bit 15 is ignored.
std::array<std::uint8_t, 3> unpack(std::uint16_t word) {
    return {static_cast<std::uint8_t>((word & 0x7C00) >> 7),
            static_cast<std::uint8_t>((word & 0x03E0) >> 2),
            static_cast<std::uint8_t>((word & 0x001F) << 3)};
}

// at() throws when fewer than three bytes remain from offset on, so an output that is too short
// fails the test instead of being read past its end.
std::array<std::uint8_t, 3> tripleAt(const Bytes& bytes, std::size_t offset) {
    return {bytes.at(offset), bytes.at(offset + 1), bytes.at(offset + 2)};
}

// An IMG whose palette holds 256 distinct non-zero words: every pixel then comes back from an
// export, a palette match and an import with its own index, so a file composed from its
// exported parts must equal it byte for byte.
Bytes imgWithDistinctPalette(int height, std::uint32_t seed) {
    Bytes img = test::makeImgBytes(height, seed);
    Bytes palette = test::makeDistinctPalette555();
    // The palette follows the 60-byte header: 256 words of 2 bytes fill bytes 60 to 571, and the
    // pixel indices begin at 572. The copy overwrites in place, so the length of the file still
    // agrees with its header.
    std::copy(palette.begin(), palette.end(), img.begin() + 60);
    return img;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(CliImgInfo, PrintsResultWidthAndHeight) {
    test::TempFolder folder;
    Bytes valid = test::makeImgBytes(167);
    test::writeBytes(folder.path("valid.img"), valid);
    // The first 100 bytes keep the whole header and 40 bytes of the palette. The header therefore
    // still describes 167 rows, and the refusal can set 100 bytes against 288 * 167 pixels plus
    // 5196 bytes for header, palette and names, which is 53292.
    test::writeBytes(folder.path("short.img"), Bytes(valid.begin(), valid.begin() + 100));
    struct Case {
        const char* file;
        int exit;
        const char* out;
        std::string err; // each line after the file's path
    };
    // The reason repeats the path in quotes, so the row needs it in addition to the path that the
    // loop puts before the first line of the error.
    const std::string shortPath = folder.path("short.img");
    const Case cases[] = {
        {"valid.img", 0, "result: 0\nwidth: 288\nheight: 167\n", ""},
        // A header that was refused describes nothing: no dimensions, the reason after the code.
        {"short.img", 1, "result: 2\n",
         "Error : 2\n'" + shortPath +
             "' is 100 bytes, but its header describes an IMG of 167 rows, which is 53292 "
             "bytes.\n"},
        {"missing.img", 1, "result: 1\n",
         "Error : 1\n" + folder.path("missing.img") + ": File not found.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::CliResult result = runCli({"img-info", folder.path(c.file)});
        EXPECT_EQ(c.exit, result.exit) << describe(result);
        EXPECT_EQ(c.out, result.out);
        // An error names the file it is about.
        EXPECT_EQ(c.err.empty() ? "" : folder.path(c.file) + ": " + c.err, result.err);
    }
}

// The command's files are checked twice: against what the export functions write in this process
// from the same IMG, then against triples worked out from the bytes of the IMG. The second check
// would catch a mistake that the command and the exports share.
TEST(CliImgExtract, WritesWhatTheExportsWrite) {
    test::TempFolder folder;
    const int height = 170;
    Bytes img = test::makeImgBytes(height, 7);
    const std::string source = folder.path("source.img");
    test::writeBytes(source, img);

    test::CliResult result =
        runCli({"img-extract", source, "--image", folder.path("image.raw"), "--palette",
                folder.path("palette.raw"), "--name1", folder.path("name1.raw"), "--name2",
                folder.path("name2.raw")});
    ASSERT_EQ(0, result.exit) << describe(result);
    EXPECT_EQ("", result.out);
    EXPECT_EQ("", result.err);

    auto document = std::make_unique<img::ImgFile>();
    // The exports below take their data from this document, so a failed load has to end the test
    // here.
    ASSERT_EQ(img::LoadResult::Loaded, pictures::loadImgFile(*document, source).result);
    pictures::exportCircuitImage(*document, folder.path("image.expected"), pictures::FileKind::Raw);
    pictures::exportCircuitPalette(*document, folder.path("palette.expected"),
                                   pictures::FileKind::Raw);
    pictures::exportCircuitName(*document, img::NameImage::Normal, folder.path("name1.expected"),
                                pictures::FileKind::Raw);
    pictures::exportCircuitName(*document, img::NameImage::Mirrored, folder.path("name2.expected"),
                                pictures::FileKind::Raw);
    struct Part {
        std::string name;
        std::size_t size;
    };
    // Each size is pixels times 3 bytes: 288 * 170 for the image, 256 colours for the palette and
    // 68 * 17 for each name. The image size follows from the height of 170 set above and has to
    // change with it.
    const Part parts[] = {{"image", 146880}, {"palette", 768}, {"name1", 3468}, {"name2", 3468}};
    for (const Part& part : parts) {
        SCOPED_TRACE(part.name);
        Bytes written = test::readBytes(folder.path(part.name + ".raw"));
        EXPECT_EQ(part.size, written.size());
        EXPECT_TRUE(
            test::bytesEqual(test::readBytes(folder.path(part.name + ".expected")), written));
    }

    // A few triples worked out from the IMG file itself.
    const std::size_t pixels = 288 * height;
    // A palette word is found by its index: entry 0 at byte 60, entry 255 at byte 570, the last
    // word before the pixels.
    auto paletteWord = [&img](std::size_t index) { return test::getU16(img, 60 + 2 * index); };
    Bytes image = test::readBytes(folder.path("image.raw"));
    Bytes palette = test::readBytes(folder.path("palette.raw"));
    Bytes name1 = test::readBytes(folder.path("name1.raw"));
    Bytes name2 = test::readBytes(folder.path("name2.raw"));
    // The last pixel is looked up by this size below, so a wrong size stops the test first.
    ASSERT_EQ(pixels * 3, image.size());
    EXPECT_EQ(unpack(paletteWord(0)), tripleAt(palette, 0));
    EXPECT_EQ(unpack(paletteWord(255)), tripleAt(palette, 765));
    // A circuit pixel is one byte, an index into the palette. The colour expected at pixel 0 is
    // thus the palette word that byte 572 selects, and the last pixel is checked in the same way
    // to catch an image that is shifted or cut.
    EXPECT_EQ(unpack(paletteWord(img[572])), tripleAt(image, 0));
    EXPECT_EQ(unpack(paletteWord(img[572 + pixels - 1])), tripleAt(image, 3 * (pixels - 1)));
    // The name images hold colour words themselves, not palette indices, so their words are
    // unpacked without a lookup. The first name starts after the pixels, at 572 + 48960 = 49532.
    EXPECT_EQ(unpack(test::getU16(img, 572 + pixels)), tripleAt(name1, 0));
    // A name has 68 * 17 = 1156 pixels. The last is pixel 1155, at byte 2310 of the name in the
    // IMG and byte 3465 in the raw file; the second name begins 2 bytes later, at 2312.
    EXPECT_EQ(unpack(test::getU16(img, 572 + pixels + 2310)), tripleAt(name1, 3465));
    EXPECT_EQ(unpack(test::getU16(img, 572 + pixels + 2312)), tripleAt(name2, 0));
}

TEST(CliImgExtract, WritesOnlyTheChosenParts) {
    test::TempFolder folder;
    const std::string source = folder.path("source.img");
    test::writeBytes(source, test::makeImgBytes(167, 3));
    test::CliResult result = runCli({"img-extract", source, "--name2", folder.path("name2.raw")});
    EXPECT_EQ(0, result.exit) << describe(result);
    // The whole listing is compared, so a part written without being asked for would fail the test
    // as surely as a missing one.
    EXPECT_EQ((std::vector<std::string>{"name2.raw", "source.img"}), folder.entries());
}

TEST(CliImgExtract, WritesNothingWhenTheLoadFails) {
    test::TempFolder folder;
    Bytes valid = test::makeImgBytes(167);
    test::writeBytes(folder.path("short.img"), Bytes(valid.begin(), valid.begin() + 100));
    const std::pair<const char*, std::string> cases[] = {
        {"short.img", "Error : 2\n'" + folder.path("short.img") +
                          "' is 100 bytes, but its header describes an IMG of 167 rows, which "
                          "is 53292 bytes.\n"},
        {"missing.img", "Error : 1\n" + folder.path("missing.img") + ": File not found.\n"}};
    for (const auto& [file, error] : cases) {
        SCOPED_TRACE(file);
        test::CliResult result =
            runCli({"img-extract", folder.path(file), "--image", folder.path("image.raw"),
                    "--palette", folder.path("palette.raw"), "--name1", folder.path("name1.raw"),
                    "--name2", folder.path("name2.raw")});
        EXPECT_EQ(1, result.exit) << describe(result);
        EXPECT_EQ(folder.path(file) + ": " + error, result.err);
        // Both rows share the folder. An output left by either failed load would show up here, and
        // so would a missing.img created by the attempt to open it.
        EXPECT_EQ((std::vector<std::string>{"short.img"}), folder.entries());
    }
}

TEST(CliImgExtract, RefusesACommandWithoutOutputs) {
    test::TempFolder folder;
    const std::string source = folder.path("source.img");
    test::writeBytes(source, test::makeImgBytes(167));
    test::CliResult result = runCli({"img-extract", source});
    // Status 2 stands for a command line that lacks something it needs; an input that cannot be
    // loaded gives 1 in the tests above.
    EXPECT_EQ(2, result.exit) << describe(result);
    EXPECT_TRUE(contains(result.err, "--image")) << result.err;
    EXPECT_EQ((std::vector<std::string>{"source.img"}), folder.entries());
}

// The parts of one IMG file, extracted with img-extract, and its palette made into a
// Palette.555 with palette-create, all with quarnel-cli itself.
class CliImgCompose : public ::testing::Test {
protected:
    // The order matters: palette-create reads the palette.raw that img-extract has just written. A
    // failed ASSERT in SetUp keeps the test body from running, so no test composes from parts that
    // were never made.
    void SetUp() override {
        m_source = imgWithDistinctPalette(168, 11);
        test::writeBytes(m_folder.path("source.img"), m_source);
        test::CliResult extracted =
            runCli({"img-extract", m_folder.path("source.img"), "--image",
                    m_folder.path("image.raw"), "--palette", m_folder.path("palette.raw"),
                    "--name1", m_folder.path("name1.raw"), "--name2", m_folder.path("name2.raw")});
        ASSERT_EQ(0, extracted.exit) << describe(extracted);
        test::CliResult palette = runCli({"palette-create", m_folder.path("palette.raw"),
                                          "--palette-file", m_folder.path("Palette.555")});
        ASSERT_EQ(0, palette.exit) << describe(palette);
    }

    // The output is composed.img on every call, which lets the tests look for one name to learn
    // whether anything was written. The arguments are names inside the test's folder, not paths.
    test::CliResult compose(const std::string& image, const std::string& name1,
                            const std::string& name2, const std::string& palette) {
        return runCli({"img-compose", "--image", m_folder.path(image), "--name1",
                       m_folder.path(name1), "--name2", m_folder.path(name2), "--output",
                       m_folder.path("composed.img"), "--palette-file", m_folder.path(palette)});
    }

    test::TempFolder m_folder;
    // The bytes of source.img, kept so that a composed file can be compared with them.
    Bytes m_source;
};

TEST_F(CliImgCompose, RebuildsTheExtractedFile) {
    test::CliResult result = compose("image.raw", "name1.raw", "name2.raw", "Palette.555");
    ASSERT_EQ(0, result.exit) << describe(result);
    EXPECT_EQ("Circuit Image succesfully loaded\n", result.out);
    EXPECT_EQ("", result.err);
    // This holds because no two palette entries share a colour. With a duplicate, the match from
    // colour back to index could pick the other entry, and the pixels would differ although the
    // picture looked the same.
    EXPECT_TRUE(test::bytesEqual(m_source, test::readBytes(m_folder.path("composed.img"))));

    test::CliResult info = runCli({"img-info", m_folder.path("composed.img")});
    EXPECT_EQ(0, info.exit) << describe(info);
    EXPECT_EQ("result: 0\nwidth: 288\nheight: 168\n", info.out);
}

TEST_F(CliImgCompose, FailedImportWritesNothing) {
    // 166 rows of 864 bytes are 143424 bytes, one row below the smallest accepted height.
    test::writeBytes(m_folder.path("short.raw"), Bytes(864 * 166, 0x40));
    // Pure red packs to 0x7C00, which the distinct palette does not hold.
    Bytes red;
    // 167 rows are an accepted size, so the colour is the sole reason for the refusal: 255 keeps
    // its top five bits, 31, and 31 << 10 is 0x7C00.
    for (int i = 0; i < 288 * 167; ++i)
        red.insert(red.end(), {255, 0, 0});
    test::writeBytes(m_folder.path("red.raw"), red);
    // One byte short of the 512 that 256 colours of 2 bytes need.
    test::writeBytes(m_folder.path("bad.555"), Bytes(511, 0x11));
    // Accepted sizes for a name end at 3470 bytes, so this is the first length that is too long.
    test::writeBytes(m_folder.path("long-name.raw"), Bytes(3471, 0x22));

    // This line is printed once the circuit image is in. Rows that fail at a name therefore expect
    // it on standard output, while rows that fail at the image expect nothing there.
    const std::string loaded = "Circuit Image succesfully loaded\n";
    // What standard error holds: each message after the file it is about (a bad Palette.555 is
    // about that file, every other message about the input), the reason after the text it
    // explains, naming its file in quotes, then the step that failed.
    struct Message {
        const char* file;
        const char* text;
        bool quoted = false; // "'file' text" rather than "file: text"
    };
    struct Case {
        const char* image;
        const char* name1;
        const char* name2;
        const char* palette;
        std::string out;
        std::vector<Message> err;
        const char* step;
    };
    // Each row spoils one input and leaves the other three good, which ties its messages to that
    // input. The bad Palette.555 counts as a failure of the image step, because the palette is
    // needed to match the image's colours.
    const Case cases[] = {
        {"short.raw",
         "name1.raw",
         "name2.raw",
         "Palette.555",
         "",
         {{"short.raw", "Circuit Image must be between 167 and 170 High"},
          {"short.raw",
           "is 143424 bytes (166 rows of 864 bytes), but a raw circuit image is 167 to 170 rows "
           "of 864 bytes (288 pixels of 3 bytes): 144288 to 146880 bytes.",
           true},
          {"short.raw", "Error : 3"}},
         "image"},
        {"red.raw",
         "name1.raw",
         "name2.raw",
         "Palette.555",
         "",
         {{"red.raw", "Color (R:255 G:0 B:0) not in Palette"}, {"red.raw", "Error : 2"}},
         "image"},
        {"image.raw",
         "name1.raw",
         "name2.raw",
         "bad.555",
         "",
         {{"bad.555", "Bad Palette.555 file"},
          {"bad.555",
           "is 511 bytes, but a Palette.555 must be at least 512 bytes: 256 colours of 2 bytes.",
           true},
          {"image.raw", "Error : 1"}},
         "image"},
        {"missing.raw",
         "name1.raw",
         "name2.raw",
         "Palette.555",
         "",
         {{"missing.raw", "Error : 4"}, {"missing.raw", "File not found."}},
         "image"},
        {"image.raw",
         "long-name.raw",
         "name2.raw",
         "Palette.555",
         loaded,
         {{"long-name.raw", "Error : 1"},
          {"long-name.raw",
           "is 3471 bytes, but a raw name image is 3468 to 3470 bytes: 68 x 17 pixels of 3 bytes.",
           true}},
         "name1"},
        {"image.raw",
         "name1.raw",
         "missing.raw",
         "Palette.555",
         loaded,
         {{"missing.raw", "Error : 2"}, {"missing.raw", "File not found."}},
         "name2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.image) + " " + c.name1 + " " + c.name2 + " " + c.palette);
        test::CliResult result = compose(c.image, c.name1, c.name2, c.palette);
        EXPECT_EQ(1, result.exit) << describe(result);
        EXPECT_EQ(c.out, result.out);
        // The message box comes first, then the result code, each naming its file.
        std::string expected;
        // The two forms differ in punctuation: a quoted message reads "'path' is 511 bytes", the
        // other "path: Error : 1". The order of the messages is part of what is checked.
        for (const Message& message : c.err)
            expected += (message.quoted ? "'" + m_folder.path(message.file) + "' "
                                        : m_folder.path(message.file) + ": ") +
                        message.text + "\n";
        // The closing line names the input of the step that failed, which need not be the file at
        // fault: for bad.555 the step is "image" and the file named is image.raw.
        const std::string failed = std::string(c.step) == "image"   ? c.image
                                   : std::string(c.step) == "name1" ? c.name1
                                                                    : c.name2;
        expected += std::string("Nothing was written: the import of --") + c.step + " '" +
                    m_folder.path(failed) + "' failed.\n";
        EXPECT_EQ(expected, result.err);
        // No row succeeds, so the folder can serve them all: a composed.img found here can only
        // come from a refused import.
        EXPECT_FALSE(test::exists(m_folder.path("composed.img")));
    }
}

TEST_F(CliImgCompose, RequiresEveryInputAndTheOutput) {
    const std::vector<std::string> full = {
        "--image",        m_folder.path("image.raw"),  "--name1",  m_folder.path("name1.raw"),
        "--name2",        m_folder.path("name2.raw"),  "--output", m_folder.path("composed.img"),
        "--palette-file", m_folder.path("Palette.555")};
    // --palette-file is left out of this list: it is passed in each run and its absence is not
    // tested.
    for (const char* option : {"--image", "--name1", "--name2", "--output"}) {
        SCOPED_TRACE(option);
        std::vector<std::string> arguments{"img-compose"};
        // The list alternates option and value, so the step is 2 and a dropped option takes its
        // value with it. A stray value would be a different mistake from the one tested.
        for (std::size_t i = 0; i < full.size(); i += 2) {
            if (full[i] != option)
                arguments.insert(arguments.end(), {full[i], full[i + 1]});
        }
        test::CliResult result = runCli(arguments);
        EXPECT_EQ(2, result.exit) << describe(result);
        EXPECT_TRUE(contains(result.err, std::string(option) + " is required")) << result.err;
        EXPECT_FALSE(test::exists(m_folder.path("composed.img")));
    }
}

} // namespace

#ifndef _WIN32
namespace {

// "-" is standard input for a file that is read and standard output for one that is written,
// through pipes at both ends; "./-" is the file named "-". What arrives through the streams is
// what the same command writes to a file.
TEST(CliStandardStreams, DashIsStandardInputOrOutput) {
    test::TempFolder folder;
    const Bytes img = imgWithDistinctPalette(168, 3);
    test::writeBytes(folder.path("alder.img"), img);
    test::writeBytes(folder.path("Palette.555"), test::makeDistinctPalette555());
    test::writeBytes(folder.path("name.raw"), Bytes(3468, 0));
    // The single quotes keep spaces in the path from splitting it in the shell; a path that itself
    // holds a single quote would break the script.
    const std::string cli = "'" + test::cliPath() + "'";
    // The script runs inside the folder, so its files can go by bare names. && binds more loosely
    // than a pipe, so the cd is done before a whole pipeline starts.
    const auto shell = [&](const std::string& script) {
        return test::runProgram("/bin/sh", {"-c", "cd '" + folder.path() + "' && " + script});
    };

    // The circuit image from the layout: each pixel's palette word as a triple.
    Bytes image;
    for (std::size_t i = 0; i < std::size_t{288} * 168; ++i) {
        const auto rgb = unpack(test::getU16(img, 60 + 2 * img[572 + i]));
        image.insert(image.end(), rgb.begin(), rgb.end());
    }
    const test::CliResult extracted =
        shell("cat alder.img | " + cli + " img-extract - --image - | cat");
    // The shell reports the status of the last command in a pipeline, here cat. The comparisons of
    // both streams below are what show that the extraction worked.
    EXPECT_EQ(0, extracted.exit) << test::describe(extracted);
    // Strings built from iterators keep zero bytes, so binary output can be compared whole.
    EXPECT_EQ(std::string(image.begin(), image.end()), extracted.out);
    EXPECT_EQ("", extracted.err);

    const test::CliResult info = shell(cli + " img-info - < alder.img");
    EXPECT_EQ("result: 0\nwidth: 288\nheight: 168\n", info.out) << test::describe(info);

    test::writeBytes(folder.path("image.raw"), image);
    const test::CliResult composed =
        shell("cat image.raw | " + cli +
              " img-compose --image - --name1 name.raw --name2 name.raw --palette-file "
              "Palette.555 -o - | cat");
    EXPECT_EQ(0, composed.exit) << test::describe(composed);
    // Standard output carries the IMG here, so the message goes to standard error; mixed into the
    // stream it would corrupt the file.
    EXPECT_EQ("Circuit Image succesfully loaded\n", composed.err);
    const test::CliResult toFile =
        shell(cli + " img-compose --image image.raw --name1 name.raw --name2 name.raw "
                    "--palette-file Palette.555 -o composed.img");
    ASSERT_EQ(0, toFile.exit) << test::describe(toFile);
    const Bytes file = test::readBytes(folder.path("composed.img"));
    EXPECT_EQ(std::string(file.begin(), file.end()), composed.out);

    const test::CliResult dashFile =
        shell(cli + " palette-extract ./- --format raw --palette-file Palette.555");
    EXPECT_EQ(0, dashFile.exit) << test::describe(dashFile);
    EXPECT_EQ("", dashFile.out);
    // The palette went to a file named "-": 256 triples, 768 bytes, and nothing on standard
    // output.
    EXPECT_EQ(768u, test::readBytes(folder.path("-")).size());
}

} // namespace
#endif
