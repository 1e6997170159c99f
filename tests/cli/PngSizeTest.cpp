// A PNG of the wrong size is refused from its header alone: however large a picture it
// describes, quarnel-cli never decodes it. What shows this is the message (a picture decoded
// first would be found cut short) and the child's peak memory, measured by a small program of
// its own (measure-peak), so that it holds however large this test's process has grown.
#include <QImage>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliRun.h"
#include "PngSupport.h"

namespace {

using test::Bytes;

// A decoded 5500 x 5500 picture takes 5500 * 5500 * 4 bytes = 121 MB, and decoding one took
// quarnel-cli to 250 to 310 MB (360 to 430 MB with AddressSanitizer). A refused small PNG peaks
// at about 18 MB (46 MB with AddressSanitizer). The file holds the header of such a picture and
// the data of one row: refused from the header, it gives the size's message; decoded first, it
// would give another.
constexpr long PeakBoundKib = 80 * 1024;

TEST(CliPngSize, LargePictureOfTheWrongSizeIsRefusedWithoutDecoding) {
    test::TempFolder folder;
    const std::string big = folder.path("big.png");
    test::writeBytes(big, fixtures::hugePngHeader(5500));
    ASSERT_LT(test::readBytes(big).size(), std::size_t{1024 * 1024});
    // A valid circuit image, so that the name image's step is reached.
    QImage circuit(288, 167, QImage::Format_Indexed8);
    circuit.setColorTable({qRgb(8, 16, 24)});
    circuit.fill(0);
    test::savePng(circuit, folder.path("circuit.png"));
    test::writeBytes(folder.path("name.raw"), Bytes(3468, 0));
    const std::string out = folder.path("out.img");
    const std::string palette = folder.path("Palette.555");

    const std::string peakFile = folder.path("peak");

    const std::string found = "'" + big + "' is 5500 x 5500 pixels, but ";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {"circuit image",
         {"img-compose", "--image", big, "--name1", folder.path("name.raw"), "--name2",
          folder.path("name.raw"), "-o", out},
         "",
         found +
             "a circuit image must be 288 wide and 167 to 170 high.\n"
             "Nothing was written: the import of --image '" +
             big + "' failed.\n"},
        {"name image",
         {"img-compose", "--image", folder.path("circuit.png"), "--name1", big, "--name2",
          folder.path("name.raw"), "-o", out},
         "Circuit Image succesfully loaded\n",
         found + "a name image must be 68 x 17.\nNothing was written: the import of --name1 '" +
             big + "' failed.\n"},
        {"palette",
         {"palette-create", big, "--palette-file", palette},
         "",
         "Nothing was converted: " + found +
             "a palette picture must be 16 x 16 (entry i at column i % 16, row i / 16); '" +
             palette + "' was not written.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> measured{peakFile, test::cliPath()};
        measured.insert(measured.end(), c.arguments.begin(), c.arguments.end());
        test::removeFile(peakFile);
        const test::CliResult result = test::runProgram(QUARNEL_MEASURE_PEAK, measured);
        EXPECT_EQ(1, result.exit) << describe(result);
        EXPECT_EQ(c.out, result.out);
        EXPECT_EQ(c.err, result.err);
        const Bytes peak = test::readBytes(peakFile);
        ASSERT_FALSE(peak.empty()) << "no peak measured";
        const long peakKib = std::stol(std::string(peak.begin(), peak.end()));
        EXPECT_GT(peakKib, 0);
        EXPECT_LT(peakKib, PeakBoundKib) << "KiB at the peak";
        EXPECT_FALSE(test::exists(out));
        EXPECT_FALSE(test::exists(palette));
    }
}

} // namespace
