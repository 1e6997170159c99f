// The ordinary mistakes of a modder at quarnel-cli, one row each: the slip, the files before,
// the command, the exit status, the exact lines on standard output and standard error, and the
// files after. Every refusal leaves every file as it was. The texts are written out here; "<F>"
// stands for the test's folder.
#include <map>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "CliRun.h"
#include "fixtures/Foreign.h"

namespace {

using test::Bytes;
using test::describe;
using test::runCli;

// One row of the table. "<F>" is put before a file name with no separator, so the folder path that
// replaces it has to end in one.
struct Mistake {
    const char* slip;
    std::vector<std::string> command; // "<F>" for the folder
    int exit;
    std::string out;
    std::string err;
    // Empty for a refusal, which then requires the folder to be exactly as it was. A name that
    // also exists before the run would stand for a file with new contents.
    std::map<std::string, Bytes> written; // files after, besides those before
};

// GoogleTest finds this by the type of its argument and prints the slip for a failing row, rather
// than a dump of the struct's bytes.
void PrintTo(const Mistake& mistake, std::ostream* out) {
    *out << mistake.slip;
}

// A circuit image of `bytes` bytes in the colours of the distinct Palette.555: the colour of
// entry i % 256 at pixel i.
Bytes circuitOf(const Bytes& palette555, std::size_t bytes) {
    // Pixels are added as whole triples until there are enough, then the excess is cut off. For 4
    // bytes the loop makes two triples, 6 bytes, and the resize leaves 4; a multiple of 3 is not
    // cut.
    Bytes raw;
    for (std::size_t i = 0; raw.size() < bytes; ++i) {
        // The entry number wraps at 256, so the word is read from offsets 0 to 510 of a 512-byte
        // palette however large the picture is.
        const unsigned word = test::getU16(palette555, 2 * (i % 256));
        // Each five-bit part goes to the top of its byte with three zero bits below. Packing the
        // triple again gives the same word, so each pixel has an exact match in the palette.
        raw.insert(raw.end(), {static_cast<std::uint8_t>(((word >> 10) & 31) << 3),
                               static_cast<std::uint8_t>(((word >> 5) & 31) << 3),
                               static_cast<std::uint8_t>((word & 31) << 3)});
    }
    raw.resize(bytes);
    return raw;
}

// The files each row starts from, made anew on each call. The commands and messages in the table
// refer to them by these names and sizes, so a change here has to be carried over there.
std::map<std::string, Bytes> filesBefore() {
    const Bytes palette555 = test::makeDistinctPalette555();
    Bytes truncated = test::makeImgBytes(168, 4);
    // The header is kept, so the file still describes 168 rows, 53580 bytes, while just 30000 are
    // there.
    truncated.resize(30000);
    Bytes overlong = test::makeImgBytes(170, 5);
    // One byte more than the 54156 that 170 rows need, which shows that a file too long is refused
    // like one too short.
    overlong.push_back(0);
    // The BMP, JPEG, WebP and XCF are made with dimensions a circuit image may have, and the GIF
    // with those of a name, so their refusal rests on the format and not on the size. The junk
    // files avoid 768 bytes, a raw palette, and 772, an Adobe table.
    return {
        {"Palette.555", palette555},
        {"circuit.raw", circuitOf(palette555, 864 * 168)},
        {"c166.raw", circuitOf(palette555, 864 * 166)},
        {"name.raw", Bytes(3468, 0x42)},
        {"name3467.raw", Bytes(3467, 0x42)},
        {"painted.bmp", fixtures::bmpFile(288, 170)},
        {"photo.jpg", fixtures::jpegFile(288, 168)},
        {"anim.gif", fixtures::gifFile(68, 17)},
        {"scan.tif", fixtures::tiffFile(16, 16)},
        {"web.webp", fixtures::webpFile(288, 167)},
        {"layers.psd", fixtures::psdFile(16, 16)},
        {"work.xcf", fixtures::xcfFile(288, 170)},
        {"truncated.img", truncated},
        {"overlong.img", overlong},
        {"notes.txt", Bytes(100, 'n')},
        {"junk800.raw", Bytes(800, 'j')},
        {"junk1000.raw", Bytes(1000, 'j')},
        {"alder.img", test::makeImgBytes(168, 4)},
    };
}

// img-compose of `image`, `name1` and `name2` into <F>/out.img.
std::vector<std::string> compose(const char* image, const char* name1 = "name.raw",
                                 const char* name2 = "name.raw") {
    // The defaults give both names a good file, so a row spells out just the input that it spoils.
    // Palette.555 and out.img are fixed; rows that need another output write their command in
    // full.
    return {"img-compose",
            "--image",
            std::string("<F>") + image,
            "--name1",
            std::string("<F>") + name1,
            "--name2",
            std::string("<F>") + name2,
            "-o",
            "<F>out.img",
            "--palette-file",
            "<F>Palette.555"};
}

// The path comes first in quotes, without the "path: " prefix of other errors, and no "Error" code
// goes with it. img-info has a different text for such a file, so its row does not use this.
std::string foreign(const char* file, const char* format) {
    return std::string("'<F>") + file + "' is a " + format +
           " picture; save it as PNG or raw RGB first.\n";
}

// The last line of a failed img-compose. The option is given without its dashes and must be the
// one that the file was passed to, such as "name2" for layers.psd.
std::string nothingWritten(const char* option, const char* file) {
    return std::string("Nothing was written: the import of --") + option + " '<F>" + file +
           "' failed.\n";
}

// The reason is set inside a sentence and so comes without a full stop. The destination is fixed,
// so this fits commands that would write Palette.555 in the test's folder.
std::string nothingConverted(const std::string& reason) {
    return "Nothing was converted: " + reason + "; '<F>Palette.555' was not written.\n";
}

// The refusal of a destination that is one of the command's own files: nothing is written.
std::string sameFile(const std::string& destination, const std::string& other) {
    // The order of the two names counts, and each is expected as it was typed: "./circuit.raw"
    // keeps its "./" in the message although both spellings lead to one file.
    return "'<F>" + destination + "' and '<F>" + other +
           "' are the same file: nothing was written.\n";
}

// The numbers are rows times 864: 166 give 143424, 167 give 144288 and 170 give 146880. The text
// starts after the file's name, which the row puts before it.
const std::string HeightReason =
    "is 143424 bytes (166 rows of 864 bytes), but a raw circuit image is 167 to 170 rows of 864 "
    "bytes (288 pixels of 3 bytes): 144288 to 146880 bytes.";

// The table itself. Each row expects status 1 and no written files. The rows differ in how far the
// command got: a fault in a name image comes after the circuit image was taken, so standard output
// already holds its line, whereas a clash of files is found before that and leaves standard output
// empty.
std::vector<Mistake> mistakes() {
    // A row's place in this list becomes its test name, Row0 for the first, so a row put in the
    // middle renames those after it.
    return {
        // Pictures of other formats: named, nothing written.
        {"a BMP as the circuit image",
         compose("painted.bmp"),
         1,
         "",
         foreign("painted.bmp", "BMP") + nothingWritten("image", "painted.bmp"),
         {}},
        {"a JPEG as the circuit image",
         compose("photo.jpg"),
         1,
         "",
         foreign("photo.jpg", "JPEG") + nothingWritten("image", "photo.jpg"),
         {}},
        {"a WebP as the circuit image",
         compose("web.webp"),
         1,
         "",
         foreign("web.webp", "WebP") + nothingWritten("image", "web.webp"),
         {}},
        {"an XCF as the circuit image",
         compose("work.xcf"),
         1,
         "",
         foreign("work.xcf", "GIMP (XCF)") + nothingWritten("image", "work.xcf"),
         {}},
        {"a GIF as a name image",
         compose("circuit.raw", "anim.gif"),
         1,
         "Circuit Image succesfully loaded\n",
         foreign("anim.gif", "GIF") + nothingWritten("name1", "anim.gif"),
         {}},
        {"a PSD as the mirrored name image",
         compose("circuit.raw", "name.raw", "layers.psd"),
         1,
         "Circuit Image succesfully loaded\n",
         foreign("layers.psd", "Photoshop (PSD)") + nothingWritten("name2", "layers.psd"),
         {}},
        {"a TIFF as a palette",
         {"palette-create", "<F>scan.tif", "--palette-file", "<F>Palette.555"},
         1,
         "",
         nothingConverted("'<F>scan.tif' is a TIFF picture; save it as PNG or raw RGB first"),
         {}},
        {"a BMP as an IMG",
         {"img-info", "<F>painted.bmp"},
         1,
         "result: 2\n",
         "<F>painted.bmp: Error : 2\n'<F>painted.bmp' is a BMP picture, not an IMG file.\n",
         {}},
        // IMG files that do not load: the size found and the size the header describes.
        {"an IMG cut short",
         {"img-info", "<F>truncated.img"},
         1,
         "result: 2\n",
         "<F>truncated.img: Error : 2\n'<F>truncated.img' is 30000 bytes, but its header "
         "describes an IMG of 168 rows, which is 53580 bytes.\n",
         {}},
        {"an IMG with a byte after it",
         {"img-extract", "<F>overlong.img", "--image", "<F>image.raw"},
         1,
         "",
         "<F>overlong.img: Error : 2\n'<F>overlong.img' is 54157 bytes, but its header describes "
         "an IMG of 170 rows, which is 54156 bytes.\n",
         {}},
        {"a file that is no IMG",
         {"img-info", "<F>notes.txt"},
         1,
         "result: 2\n",
         "<F>notes.txt: Error : 2\n'<F>notes.txt' is not an IMG file: its first 60 bytes are not "
         "an IMG header.\n",
         {}},
        {"a missing IMG",
         {"img-info", "<F>missing.img"},
         1,
         "result: 1\n",
         "<F>missing.img: Error : 1\n<F>missing.img: File not found.\n",
         {}},
        // Raw sources of the wrong size: the size found and the sizes accepted.
        {"a circuit image of 166 rows",
         compose("c166.raw"),
         1,
         "",
         "<F>c166.raw: Circuit Image must be between 167 and 170 High\n'<F>c166.raw' " +
             HeightReason + "\n<F>c166.raw: Error : 3\n" + nothingWritten("image", "c166.raw"),
         {}},
        {"a name image a byte short",
         compose("circuit.raw", "name3467.raw"),
         1,
         "Circuit Image succesfully loaded\n",
         "<F>name3467.raw: Error : 1\n'<F>name3467.raw' is 3467 bytes, but a raw name image is "
         "3468 to 3470 bytes: 68 x 17 pixels of 3 bytes.\n" +
             nothingWritten("name1", "name3467.raw"),
         {}},
        {"a missing circuit image",
         compose("missing.raw"),
         1,
         "",
         "<F>missing.raw: Error : 4\n<F>missing.raw: File not found.\n" +
             nothingWritten("image", "missing.raw"),
         {}},
        // 800 and 1,000 bytes are no Adobe table (only 772 are): a raw palette refused by its
        // size.
        {"800 bytes as a palette",
         {"palette-create", "<F>junk800.raw", "--palette-file", "<F>Palette.555"},
         1,
         "",
         nothingConverted(
             "'<F>junk800.raw' is 800 bytes, but a raw palette must be exactly 768 bytes"),
         {}},
        {"1,000 bytes as a palette",
         {"palette-create", "<F>junk1000.raw", "--palette-file", "<F>Palette.555"},
         1,
         "",
         nothingConverted(
             "'<F>junk1000.raw' is 1000 bytes, but a raw palette must be exactly 768 bytes"),
         {}},
        // Operating-system failures: the text the window shows, then why in words.
        {"the IMG into a folder that does not exist",
         {"img-compose", "--image", "<F>circuit.raw", "--name1", "<F>name.raw", "--name2",
          "<F>name.raw", "-o", "<F>nodir/out.img", "--palette-file", "<F>Palette.555"},
         1,
         "Circuit Image succesfully loaded\n",
         "<F>nodir/out.img: Invalid filename.\nThe folder '<F>nodir/' does not exist.\n",
         {}},
        {"parts into a folder under a file",
         {"img-extract", "<F>alder.img", "--output-dir", "<F>circuit.raw/parts"},
         1,
         "",
         "Nothing was extracted: the folder '<F>circuit.raw/parts' could not be made: "
         "<F>circuit.raw/parts: Invalid filename.\n'<F>circuit.raw' is a file, not a folder.\n",
         {}},
        {"a folder as the palette's source",
         {"palette-create", "<F>", "--palette-file", "<F>Palette.555"},
         1,
         "",
         "<F>: File access denied.\n'<F>' is a folder, not a file.\n",
         {}},
        // A destination that is one of the command's sources, or another of its destinations,
        // however spelt: refused as cp refuses, before anything is read or written.
        {"the IMG over its circuit image",
         {"img-compose", "--image", "<F>circuit.raw", "--name1", "<F>name.raw", "--name2",
          "<F>name.raw", "-o", "<F>./circuit.raw", "--palette-file", "<F>Palette.555"},
         1,
         "",
         sameFile("./circuit.raw", "circuit.raw"),
         {}},
        {"the IMG over its mirrored name image",
         {"img-compose", "--image", "<F>circuit.raw", "--name1", "<F>name.raw", "--name2",
          "<F>name3467.raw", "-o", "<F>./name3467.raw", "--palette-file", "<F>Palette.555"},
         1,
         "",
         sameFile("./name3467.raw", "name3467.raw"),
         {}},
        {"the IMG over Palette.555",
         {"img-compose", "--image", "<F>circuit.raw", "--name1", "<F>name.raw", "--name2",
          "<F>name.raw", "-o", "<F>./Palette.555", "--palette-file", "<F>Palette.555"},
         1,
         "",
         sameFile("./Palette.555", "Palette.555"),
         {}},
        {"the fits' picture over their circuit image",
         {"img-compose", "--image", "<F>circuit.raw", "--remap", "nearest", "--preview",
          "<F>./circuit.raw", "--palette-file", "<F>Palette.555"},
         1,
         "",
         sameFile("./circuit.raw", "circuit.raw"),
         {}},
        {"the fits' picture over Palette.555",
         {"img-compose", "--image", "<F>circuit.raw", "--remap", "dither", "--preview",
          "<F>./Palette.555", "--palette-file", "<F>Palette.555"},
         1,
         "",
         sameFile("./Palette.555", "Palette.555"),
         {}},
        {"a part over the IMG it is extracted from",
         {"img-extract", "<F>alder.img", "--image", "<F>part.raw", "--name1", "<F>./alder.img"},
         1,
         "",
         sameFile("./alder.img", "alder.img"),
         {}},
        {"two parts to one new file",
         {"img-extract", "<F>alder.img", "--image", "<F>part.raw", "--name2", "<F>./part.raw"},
         1,
         "",
         sameFile("part.raw", "./part.raw"),
         {}},
        {"Palette.555 over its source",
         {"palette-create", "<F>junk800.raw", "--palette-file", "<F>./junk800.raw"},
         1,
         "",
         sameFile("./junk800.raw", "junk800.raw"),
         {}},
        {"a palette over Palette.555",
         {"palette-extract", "<F>./Palette.555", "--palette-file", "<F>Palette.555"},
         1,
         "",
         sameFile("./Palette.555", "Palette.555"),
         {}},
        {"a preview over its IMG",
         {"preview", "<F>alder.img", "-o", "<F>./alder.img"},
         1,
         "",
         sameFile("./alder.img", "alder.img"),
         {}},
        {"a palette picture over Palette.555",
         {"palette-show", "-o", "<F>./Palette.555", "--palette-file", "<F>Palette.555"},
         1,
         "",
         sameFile("./Palette.555", "Palette.555"),
         {}},
    };
}

// GoogleTest makes a new object for each row, so each row has its own folder and cannot see what
// another one left.
class CliMistakes : public ::testing::TestWithParam<Mistake> {
protected:
    std::string filled(const std::string& text) const {
        std::string out = text;
        // The search resumes behind the path just inserted, not at its start. The inserted text is
        // thus not scanned again, and the loop would end even if the folder's own path held "<F>".
        // The 3 in the replacement is the length of "<F>".
        for (std::size_t at = out.find("<F>"); at != std::string::npos;
             at = out.find("<F>", at + m_folder.path().size()))
            out.replace(at, 3, m_folder.path());
        return out;
    }
    // A snapshot of the folder, by name and contents. Comparing two of them shows files that were
    // added, removed or changed.
    std::map<std::string, Bytes> folder() const {
        std::map<std::string, Bytes> files;
        for (const std::string& name : m_folder.entries())
            files[name] = test::readBytes(m_folder.path(name));
        return files;
    }

    test::TempFolder m_folder;
};

TEST_P(CliMistakes, AreToldAndChangeNoFile) {
    const Mistake& m = GetParam();
    for (const auto& [name, bytes] : filesBefore())
        test::writeBytes(m_folder.path(name), bytes);
    // Read back from the disk before the command runs, so the comparison at the end is between two
    // states of the folder obtained in the same way.
    const std::map<std::string, Bytes> before = folder();
    std::vector<std::string> command;
    // The marks can be replaced only now, because the table is built without knowing any row's
    // folder.
    for (const std::string& argument : m.command)
        command.push_back(filled(argument));

    const test::CliResult result = runCli(command);

    EXPECT_EQ(m.exit, result.exit) << describe(result);
    // The expected texts pass through the same replacement as the arguments, so paths in the
    // messages match those that the command was given.
    EXPECT_EQ(filled(m.out), result.out);
    EXPECT_EQ(filled(m.err), result.err);
    std::map<std::string, Bytes> after = before;
    // Assignment by name covers both a new file and one that was overwritten. With an empty list
    // the state expected is the one from before.
    for (const auto& [name, bytes] : m.written)
        after[name] = bytes;
    // One comparison of whole maps checks both halves of the promise: the files that should be
    // there are, byte for byte, and no others are.
    EXPECT_EQ(after, folder());
}

INSTANTIATE_TEST_SUITE_P(Table, CliMistakes, ::testing::ValuesIn(mistakes()),
                         [](const ::testing::TestParamInfo<Mistake>& info) {
                             // GoogleTest allows just letters, digits and underscores in these
                             // names, so the slip with its spaces cannot serve and the row's
                             // number does.
                             return "Row" + std::to_string(info.index);
                         });

#ifndef _WIN32
// A link is the file it names: a preview over a symbolic link to its IMG is refused, and so is a
// part that --output-dir would write over the IMG through a hard link, for that file alone.
TEST(CliSameFile, LinksAreTheFilesTheyName) {
    test::TempFolder folder;
    const Bytes img = test::makeImgBytes(168, 4);
    const std::string alder = folder.path("alder.img");
    // The name that img-extract gives the image part of alder.img under --output-dir with --raw.
    // The link has to bear exactly this name, or the command would write a new file beside it and
    // meet no clash.
    const std::string part = folder.path("parts/alder_image.raw");
    test::writeBytes(alder, img);
    // The folder has to exist before the link can be made in it. These steps are ASSERTs because
    // without the links the commands below would have nothing to refuse.
    ASSERT_TRUE(test::makeFolder(folder.path("parts")));
    ASSERT_EQ(::link(alder.c_str(), part.c_str()), 0);
    // A relative target is resolved from the folder of the link, so this leads to the alder.img
    // beside it.
    ASSERT_EQ(::symlink("alder.img", folder.path("soft.png").c_str()), 0);

    const test::CliResult preview = runCli({"preview", alder, "-o", folder.path("soft.png")});
    EXPECT_EQ(1, preview.exit) << describe(preview);
    EXPECT_EQ("", preview.out);
    // The link is named as it was given on the command line, not by the file it leads to.
    EXPECT_EQ("'" + folder.path("soft.png") + "' and '" + alder +
                  "' are the same file: nothing was written.\n",
              preview.err);

    const test::CliResult extract =
        runCli({"img-extract", alder, "--raw", "--output-dir", folder.path("parts")});
    EXPECT_EQ(1, extract.exit) << describe(extract);
    EXPECT_EQ("", extract.out);
    // Under --output-dir the refusal starts with the path of the IMG it concerns; the preview
    // above has no such prefix.
    EXPECT_EQ(alder + ": '" + part + "' and '" + alder +
                  "' are the same file: nothing was written.\n",
              extract.err);

    // A hard link shares its data with the other name, so writing through either would have
    // changed this file. It is the IMG itself that is at stake here, not merely the part.
    EXPECT_TRUE(test::bytesEqual(img, test::readBytes(alder)));
    EXPECT_EQ((std::vector<std::string>{"alder.img", "parts", "soft.png"}), folder.entries());
    EXPECT_TRUE(test::bytesEqual(img, test::readBytes(part)));
}
#endif

// A raw circuit image whose size is not a whole number of rows: imported as ever, with a line
// that says what became of the bytes after its last whole row; the colour report and the remap
// look at the picture's own pixels alone.
TEST(CliPartialRow, BytesAfterTheLastRowAreToldAndNeverReported) {
    test::TempFolder folder;
    const Bytes palette555 = test::makeDistinctPalette555();
    test::writeBytes(folder.path("Palette.555"), palette555);
    test::writeBytes(folder.path("name.raw"), Bytes(3468, 0x42));
    // 170 rows of the palette's colours, one of them (at x 5) in no entry, then 100 bytes of a
    // colour in no entry either: 33 pixels and a byte beyond the picture.
    Bytes raw = circuitOf(palette555, 864 * 170);
    // Byte 15 is the red of pixel 5, since 15 / 3 = 5, and the two bytes after it are its green
    // and blue. The triple 255, 1, 1 packs to 0x7C00, because 1 loses its low three bits.
    raw[15] = 255;
    raw[16] = raw[17] = 1;
    // The size becomes 146880 + 100 = 146980 bytes. The added bytes are 7s, which pack to the word
    // 0; the distinct palette holds no zero word, so these pixels would be reported if the report
    // looked at them.
    raw.resize(raw.size() + 100, 7);
    test::writeBytes(folder.path("partial.raw"), raw);
    // Runs the same composition with further options at its end, so the two runs below differ in
    // nothing but how they treat the colour that is missing.
    const auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> command = {
            "img-compose",           "--image",        folder.path("partial.raw"), "--name1",
            folder.path("name.raw"), "--name2",        folder.path("name.raw"),    "-o",
            folder.path("out.img"),  "--palette-file", folder.path("Palette.555")};
        command.insert(command.end(), extra.begin(), extra.end());
        return runCli(command);
    };
    // The start that both messages share. What follows depends on the run: the report says the
    // bytes were taken as pixels, the remap that they were left out.
    const std::string beyond = "'" + folder.path("partial.raw") +
                               "' has 100 bytes after its 170 whole rows of 864 bytes: ";

    const test::CliResult report = run({"--report-colours"});
    // The import still fails on the colour at (5, 0); the report explains the failure and does not
    // prevent it.
    EXPECT_EQ(1, report.exit) << describe(report);
    // One colour of one pixel, at its place in the picture; none from beyond it.
    EXPECT_EQ(0u, report.out.find("1 colour is not in the palette, which may match entries 0 to "
                                  "255; most frequent first:\nR:255 G:1 B:1: 1 pixel, first at "
                                  "(5, 0), nearest entry "))
        << report.out;
    // The colour of the bytes after the last row, which the report must not mention.
    EXPECT_EQ(std::string::npos, report.out.find("R:7 G:7 B:7")) << report.out;
    EXPECT_EQ(beyond +
                  "they were taken as 33 pixels beyond the picture, which the IMG file does "
                  "not keep.\n" +
                  folder.path("partial.raw") +
                  ": Error : 2\nNothing was written: the import of "
                  "--image '" +
                  folder.path("partial.raw") + "' failed.\n",
              report.err);

    // The failed run wrote no out.img, so the file measured at the end comes from this one.
    const test::CliResult remapped = run({"--remap", "nearest"});
    EXPECT_EQ(0, remapped.exit) << describe(remapped);
    // One pixel and one colour: had the bytes beyond the picture been counted, the 33 pixels of 7,
    // 7, 7 would have raised both numbers.
    EXPECT_EQ(0u, remapped.out.find("Remapped (nearest): 1 pixel in 1 colour that are not in the "
                                    "palette; largest distance "))
        << remapped.out;
    // A successful run has its line about the extra bytes on standard output, after the one for
    // the loaded image; the failed run above had it on standard error.
    EXPECT_NE(std::string::npos,
              remapped.out.find("Circuit Image succesfully loaded\n" + beyond +
                                "they were left out, as the IMG file keeps no pixel beyond its "
                                "rows.\n"))
        << remapped.out;
    // 54156 bytes are exactly 170 rows with header, palette and names, so no pixel from beyond the
    // picture reached the file.
    EXPECT_EQ(std::size_t{288 * 170 + 5196}, test::readBytes(folder.path("out.img")).size());
}

} // namespace
