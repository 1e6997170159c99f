// The ordinary mistakes on the IMG tabs, one row each: the file chosen for a step, then what
// the window shows (the step's field, the reason in the field's tooltip and description, every
// box with the lines below its text) and the files afterwards. A refusal leaves every file as it
// was; the texts are written out here.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QLineEdit>

#include "fixtures/Foreign.h"
#include "ui/WindowFixture.h"

namespace {

using test::Bytes;
using test::q;

// A box as the window shows it. The path of the test's files stands for "<files>" in the texts.
struct Box {
    ui::BoxKind kind;
    std::string text;
    std::string detail;
};

struct Mistake {
    const char* slip;
    int tab;            // 1 IMG Extractor, 2 IMG Composer
    bool circuitFirst;  // a good circuit image is imported first (the name steps are open)
    const char* button; // the step's button
    const char* file;   // the file chosen, in the test's folder
    const char* field;  // the step's field
    std::string shown;  // what the field then shows ("<file>" for the file's path)
    std::string reason; // its tooltip and description; for a step that succeeded the
                        // tooltip is the document's picture and the description empty
    std::vector<Box> boxes;
    std::map<std::string, Bytes> written; // files after, besides those before
};

void PrintTo(const Mistake& mistake, std::ostream* out) {
    *out << mistake.slip;
}

const std::string FileNotFound = ": File not found.";

// The files every row starts from, in the test's folder.
std::map<std::string, Bytes> filesBefore(const Bytes& palette555) {
    // A circuit image of the palette's own colours: the colour of entry i % 256 at pixel i.
    const auto circuit = [&](std::size_t bytes) {
        Bytes raw;
        for (std::size_t i = 0; raw.size() < bytes; ++i)
            test::appendWordAsTriple(raw, test::getU16(palette555, 2 * (i % 256)));
        raw.resize(bytes);
        return raw;
    };
    Bytes truncated = test::makeImgBytes(168, 4);
    truncated.resize(30000);
    Bytes overlong = test::makeImgBytes(170, 5);
    overlong.push_back(0);
    return {
        {"circuit.raw", circuit(864 * 168)},
        {"c166.raw", circuit(864 * 166)},
        {"partial.raw", circuit(864 * 170 + 100)},
        {"name3467.raw", Bytes(3467, 0x21)},
        {"painted.bmp", fixtures::bmpFile(288, 170)},
        {"anim.gif", fixtures::gifFile(68, 17)},
        {"scan.tif", fixtures::tiffFile(16, 16)},
        {"truncated.img", truncated},
        {"overlong.img", overlong},
        {"notes.txt", Bytes(100, 'n')},
        {"junk800.raw", Bytes(800, 'j')},
        {"junk1000.raw", Bytes(1000, 'j')},
    };
}

// The Palette.555 a raw palette becomes, from the word layout: each triple's top five bits.
Bytes palette555Of(const Bytes& raw) {
    Bytes words;
    for (std::size_t i = 0; i + 2 < raw.size(); i += 3) {
        const unsigned word = ((raw[i] >> 3) << 10) | ((raw[i + 1] >> 3) << 5) | (raw[i + 2] >> 3);
        words.push_back(static_cast<std::uint8_t>(word & 0xFF));
        words.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return words;
}

const char* const ImgField = "Source_IMG_File_Edit";
const char* const ImageField = "Source_Circuit_Image_File_Edit";
const char* const NameField = "Source_Circuit_Name_File_Edit";
const char* const Browse = "Browse_Source_IMG_File_Btn";
const char* const BrowseImage = "Source_Circuit_Image_File_Btn";
const char* const BrowseName = "Source_Circuit_Name_File_Btn";
const char* const CreatePalette = "Create_New_Palette_555_Btn";

std::vector<Mistake> mistakes() {
    return {
        {"a picture of another format chosen as the IMG",
         1,
         false,
         Browse,
         "painted.bmp",
         ImgField,
         "Error : 2",
         "'<file>' is a BMP picture, not an IMG file.",
         {},
         {}},
        {"an IMG cut short",
         1,
         false,
         Browse,
         "truncated.img",
         ImgField,
         "Error : 2",
         "'<file>' is 30000 bytes, but its header describes an IMG of 168 rows, which is 53580 "
         "bytes.",
         {},
         {}},
        {"an IMG with a byte after it",
         1,
         false,
         Browse,
         "overlong.img",
         ImgField,
         "Error : 2",
         "'<file>' is 54157 bytes, but its header describes an IMG of 170 rows, which is 54156 "
         "bytes.",
         {},
         {}},
        {"a file that is no IMG at all",
         1,
         false,
         Browse,
         "notes.txt",
         ImgField,
         "Error : 2",
         "'<file>' is not an IMG file: its first 60 bytes are not an IMG header.",
         {},
         {}},
        {"a missing IMG",
         1,
         false,
         Browse,
         "missing.img",
         ImgField,
         "Error : 1",
         "<file>" + FileNotFound,
         {},
         {}},
        {"a picture of another format chosen as the circuit image",
         2,
         false,
         BrowseImage,
         "painted.bmp",
         ImageField,
         "<file>",
         "",
         {{ui::BoxKind::ErrorDisplay, "'<file>' is a BMP picture; save it as PNG or raw RGB first.",
           ""}},
         {}},
        {"a raw circuit image of 166 rows",
         2,
         false,
         BrowseImage,
         "c166.raw",
         ImageField,
         "Error : 3",
         "'<file>' is 143424 bytes (166 rows of 864 bytes), but a raw circuit image is 167 to "
         "170 rows of 864 bytes (288 pixels of 3 bytes): 144288 to 146880 bytes.",
         {{ui::BoxKind::Error, "Circuit Image must be between 167 and 170 High",
           "'<file>' is 143424 bytes (166 rows of 864 bytes), but a raw circuit image is 167 to "
           "170 rows of 864 bytes (288 pixels of 3 bytes): 144288 to 146880 bytes."}},
         {}},
        {"a missing circuit image",
         2,
         false,
         BrowseImage,
         "missing.raw",
         ImageField,
         "Error : 4",
         "<file>" + FileNotFound,
         {},
         {}},
        {"a raw circuit image with part of a row after its last",
         2,
         false,
         BrowseImage,
         "partial.raw",
         ImageField,
         "<file>",
         "",
         {{ui::BoxKind::Information, "Circuit Image succesfully loaded",
           "'<file>' has 100 bytes after its 170 whole rows of 864 bytes: they were taken as 33 "
           "pixels beyond the picture, which the IMG file does not keep."}},
         {}},
        {"a raw name image a byte short",
         2,
         true,
         BrowseName,
         "name3467.raw",
         NameField,
         "Error : 1",
         "'<file>' is 3467 bytes, but a raw name image is 3468 to 3470 bytes: 68 x 17 pixels of "
         "3 bytes.",
         {},
         {}},
        {"a picture of another format chosen as a name image",
         2,
         true,
         BrowseName,
         "anim.gif",
         NameField,
         "<file>",
         "",
         {{ui::BoxKind::ErrorDisplay, "'<file>' is a GIF picture; save it as PNG or raw RGB first.",
           ""}},
         {}},
        {"a picture of another format chosen as a palette",
         1,
         false,
         CreatePalette,
         "scan.tif",
         nullptr,
         "",
         "",
         {{ui::BoxKind::ErrorDisplay,
           "'<file>' is a TIFF picture; save it as PNG or raw RGB first.", ""}},
         {}},
        // 800 and 1,000 bytes are no Adobe table (only 772 are): a raw palette of the wrong
        // size, which converts nothing without a word.
        {"800 bytes chosen as a palette",
         1,
         false,
         CreatePalette,
         "junk800.raw",
         nullptr,
         "",
         "",
         {},
         {}},
        {"1,000 bytes chosen as a palette",
         1,
         false,
         CreatePalette,
         "junk1000.raw",
         nullptr,
         "",
         "",
         {},
         {}},
    };
}

class ImgFilesTest : public test::WindowTest {
protected:
    std::string path(const char* name) const { return m_files.path(name); }
    // `text` with "<file>" for the chosen file's path, as the window shows paths.
    QString filled(const std::string& text, const char* file) const {
        std::string out = text;
        const std::string chosen = q(path(file)).toStdString();
        for (std::size_t at = out.find("<file>"); at != std::string::npos;
             at = out.find("<file>", at + chosen.size()))
            out.replace(at, 6, chosen);
        return QString::fromStdString(out);
    }
    std::map<std::string, Bytes> folder() const {
        std::map<std::string, Bytes> files;
        for (const std::string& name : m_files.entries())
            files[name] = test::readBytes(m_files.path(name));
        return files;
    }
    void choose(const char* button, const char* file) {
        test::DialogScript script{prompts()};
        script.answer(q(path(file)));
        click(findButton(button));
        EXPECT_EQ(script.pending(), 0u);
    }
};

class ImgMistakes : public ImgFilesTest, public ::testing::WithParamInterface<Mistake> {};

TEST_P(ImgMistakes, AreToldAndChangeNoFile) {
    const Mistake& m = GetParam();
    const Bytes palette555 = test::makeDistinctPalette555();
    test::writeBytes(palettePath(), palette555);
    for (const auto& [name, bytes] : filesBefore(palette555))
        test::writeBytes(path(name.c_str()), bytes);
    const std::map<std::string, Bytes> before = folder();
    selectTab(m.tab);
    if (m.circuitFirst) {
        choose(BrowseImage, "circuit.raw");
        ASSERT_TRUE(findButton(BrowseName)->isEnabled());
    }
    m_boxes.boxes.clear();

    choose(m.button, m.file);

    if (m.field) {
        const QLineEdit* field = findEdit(m.field);
        EXPECT_EQ(filled(m.shown, m.file), field->text());
        // Taken: the path shown, no reason, nothing refused by the error display.
        const bool taken = m.reason.empty() && m.shown == "<file>" &&
                           std::none_of(m.boxes.begin(), m.boxes.end(), [](const Box& box) {
                               return box.kind == ui::BoxKind::ErrorDisplay;
                           });
        if (taken)
            EXPECT_TRUE(field->toolTip().startsWith(QLatin1String("<img src=")));
        else
            EXPECT_EQ(filled(m.reason, m.file), field->toolTip());
        EXPECT_EQ(filled(m.reason, m.file), field->accessibleDescription());
    }
    ASSERT_EQ(m.boxes.size(), m_boxes.boxes.size());
    for (std::size_t i = 0; i < m.boxes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.boxes[i].kind, m_boxes.boxes[i].kind);
        EXPECT_EQ(filled(m.boxes[i].text, m.file), m_boxes.boxes[i].text);
        EXPECT_EQ(filled(m.boxes[i].detail, m.file), m_boxes.boxes[i].detail);
    }
    std::map<std::string, Bytes> after = before;
    for (const auto& [name, bytes] : m.written)
        after[name] = bytes;
    EXPECT_EQ(after, folder());
    EXPECT_TRUE(test::bytesEqual(palette555, test::readBytes(palettePath())));
}

INSTANTIATE_TEST_SUITE_P(Table, ImgMistakes, ::testing::ValuesIn(mistakes()),
                         [](const ::testing::TestParamInfo<Mistake>& info) {
                             return "Row" + std::to_string(info.index);
                         });

// A file written over one that it is made from is refused through the error display, however
// the path is spelt, and every file stays as it was: the IMG over any of its three pictures, a
// part over the open IMG.
TEST_F(ImgFilesTest, WritingOverASourceIsRefused) {
    const Bytes palette555 = test::makeDistinctPalette555();
    test::writeBytes(palettePath(), palette555);
    for (const auto& [name, bytes] : filesBefore(palette555))
        test::writeBytes(path(name.c_str()), bytes);
    test::writeBytes(path("name.raw"), Bytes(3468, 0x21));
    test::writeBytes(path("mirrored.raw"), Bytes(3468, 0x22));
    test::writeBytes(path("alder.img"), test::makeImgBytes(168, 4));
    const std::map<std::string, Bytes> before = folder();
    const auto refused = [this](const char* button, const std::string& file) {
        SCOPED_TRACE(button + (": " + file));
        m_boxes.boxes.clear();
        const std::string spelt = m_files.path() + "./" + file;
        test::DialogScript script{prompts()};
        script.answer(q(spelt));
        click(findButton(button));
        EXPECT_EQ(script.pending(), 0u);
        ASSERT_EQ(1u, m_boxes.boxes.size());
        EXPECT_EQ(ui::BoxKind::ErrorDisplay, m_boxes.boxes[0].kind);
        EXPECT_EQ(q("'" + spelt + "' and '" + path(file.c_str()) +
                    "' are the same file: nothing was written."),
                  m_boxes.boxes[0].text);
    };

    selectTab(1);
    choose(Browse, "alder.img");
    for (const char* button :
         {"Extract_Circuit_Image_From_IMG_Btn", "Extract_Circuit_Palette_From_IMG_Btn",
          "Extract_Circuit_Name_1_From_IMG_Btn", "Extract_Circuit_Name_2_From_IMG_Btn"})
        refused(button, "alder.img");

    selectTab(2);
    choose(BrowseImage, "circuit.raw");
    choose(BrowseName, "name.raw");
    choose("Source_Circuit_Name_Mirrored_File_Btn", "mirrored.raw");
    ASSERT_TRUE(findButton("Compose_IMG_File_Btn")->isEnabled());
    for (const char* file : {"circuit.raw", "name.raw", "mirrored.raw"})
        refused("Compose_IMG_File_Btn", file);

    EXPECT_EQ(before, folder());
    EXPECT_TRUE(test::bytesEqual(palette555, test::readBytes(palettePath())));
}

// What is not a mistake, although it once was taken for one: a raw palette whose second byte
// starts PNG's signature converts; a circuit image saved under an editor's palette's name under
// "All Files" is written raw.
TEST_F(ImgFilesTest, LookalikesAreTakenForWhatTheyAre) {
    Bytes latePng(768, 0x48);
    const Bytes signature = {'x', 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A};
    std::copy(signature.begin(), signature.end(), latePng.begin());
    test::writeBytes(path("late-png.raw"), latePng);
    selectTab(1);
    choose(CreatePalette, "late-png.raw");
    EXPECT_TRUE(m_boxes.boxes.empty());
    EXPECT_TRUE(test::bytesEqual(palette555Of(latePng), test::readBytes(palettePath())));

    const Bytes img = test::makeImgBytes(167, 9);
    test::writeBytes(path("track.img"), img);
    choose(Browse, "track.img");
    for (const char* name : {"image.gpl", "image.act", "image.pal"}) {
        SCOPED_TRACE(name);
        test::DialogScript script{prompts()};
        script.answer(q(path(name)), QStringLiteral("All Files (*)"));
        click(findButton("Extract_Circuit_Image_From_IMG_Btn"));
        EXPECT_TRUE(m_boxes.boxes.empty());
        // Each pixel's palette word as a triple, from the layout.
        Bytes raw;
        for (std::size_t i = 0; i < 288 * 167; ++i)
            test::appendWordAsTriple(raw, test::getU16(img, 60 + 2 * img[572 + i]));
        EXPECT_TRUE(test::bytesEqual(raw, test::readBytes(path(name))));
    }
}

} // namespace
