// What kind a file is, decided in one place (pictures/FileKinds.h) for the window and
// quarnel-cli: a file that is read by its bytes, whatever its name; a file that is written by the
// kind chosen, else by its name. In-process, with files made here under misleading names.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour/PaletteFile.h"
#include "pictures/PictureFiles.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

namespace pictures {
void PrintTo(FileKind kind, std::ostream* out) {
    const char* const names[] = {"Raw", "Png", "Gpl", "Act", "Pal"};
    *out << names[static_cast<int>(kind)];
}
} // namespace pictures

namespace {

using pictures::FileKind;
using test::Bytes;

FileKind pictureKindRead(const std::string& path) {
    return pictures::pictureKindOf(pictures::readPickedFile(path, pictures::PictureReadLimit));
}

FileKind paletteKindRead(const std::string& path) {
    return pictures::paletteKindOf(pictures::readPickedFile(path, pictures::PictureReadLimit));
}

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A raw palette of 256 triples whose every colour survives the 15-bit palette.
Bytes rawPalette() {
    Bytes raw;
    for (int i = 0; i < 256; ++i)
        raw.insert(raw.end(), {static_cast<std::uint8_t>((i * 8) % 256),
                               static_cast<std::uint8_t>((i / 32) * 8),
                               static_cast<std::uint8_t>((255 - i) / 8 * 8)});
    return raw;
}

std::string jascText(const Bytes& raw) {
    std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
    for (std::size_t i = 0; i < raw.size(); i += 3)
        text += std::to_string(raw[i]) + " " + std::to_string(raw[i + 1]) + " " +
                std::to_string(raw[i + 2]) + "\r\n";
    return text;
}

std::string gimpText(const Bytes& raw) {
    // Blanks around the first line and Windows line ends, as some editors save it.
    std::string text = "  GIMP Palette \r\nName: test\r\nColumns: 16\r\n#\r\n";
    for (std::size_t i = 0; i < raw.size(); i += 3)
        text += std::to_string(raw[i]) + " " + std::to_string(raw[i + 1]) + " " +
                std::to_string(raw[i + 2]) + "\tEntry\r\n";
    return text;
}

TEST(FileKinds, AFileToWriteTakesTheKindChosenElseItsName) {
    const struct {
        const char* path;
        const char* format;
        FileKind kind;
    } cases[] = {
        {"x.png", "", FileKind::Png},
        {"x.PNG", "", FileKind::Png},
        {"x.Gpl", "", FileKind::Gpl},
        {"x.act", "", FileKind::Act},
        {"x.pal", "", FileKind::Pal},
        {"x.raw", "", FileKind::Raw},
        {"x", "", FileKind::Raw},
        {"parts.png/x", "", FileKind::Raw},
        {"x.png.raw", "", FileKind::Raw},
        {"x.pal", "raw", FileKind::Raw},
        {"x.png", "raw", FileKind::Raw},
        {"x.raw", "pal", FileKind::Pal},
        {"x.raw", "PNG", FileKind::Png},
        {"x", "gpl", FileKind::Gpl},
        {"/dev/stdout", "act", FileKind::Act},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " as '" + c.format + "'");
        EXPECT_EQ(c.kind, pictures::kindToWrite(c.path, c.format));
    }
    EXPECT_THROW(pictures::kindToWrite("x.png", "jpeg"), std::invalid_argument);
    EXPECT_FALSE(pictures::kindOfFormat("tga"));
    EXPECT_TRUE(pictures::paletteOnly(FileKind::Pal));
    EXPECT_FALSE(pictures::paletteOnly(FileKind::Png));
}

// The table of files under misleading names: what each is read as, as a picture and as a palette.
TEST(FileKinds, AFileToReadIsKnownByItsBytes) {
    test::TempFolder folder;
    const Bytes raw = rawPalette();
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                       0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    Bytes act = raw;
    act.insert(act.end(), {1, 0, 0xFF, 0xFF}); // 256 colours, no transparent entry
    const struct {
        const char* name;
        Bytes bytes;
        FileKind asPicture;
        FileKind asPalette;
    } cases[] = {
        {"raw.pal", raw, FileKind::Raw, FileKind::Raw},
        {"raw.gpl", raw, FileKind::Raw, FileKind::Raw},
        {"raw.png", raw, FileKind::Raw, FileKind::Raw},
        {"raw.act", raw, FileKind::Raw, FileKind::Raw},
        {"jasc.raw", bytesOf(jascText(raw)), FileKind::Raw, FileKind::Pal},
        {"jasc.gpl", bytesOf(jascText(raw)), FileKind::Raw, FileKind::Pal},
        {"gimp.pal", bytesOf(gimpText(raw)), FileKind::Raw, FileKind::Gpl},
        {"gimp.txt", bytesOf(gimpText(raw)), FileKind::Raw, FileKind::Gpl},
        {"act.pal", act, FileKind::Raw, FileKind::Act},
        {"picture.raw", png, FileKind::Png, FileKind::Png},
        {"picture.gpl", png, FileKind::Png, FileKind::Png},
        {"short.png", Bytes{0x89, 'P', 'N'}, FileKind::Raw, FileKind::Raw},
        // Nothing known: the reader that its name asks for says why it is not that palette, any
        // other name is a raw palette refused by its size.
        {"junk.pal", Bytes(500, 'x'), FileKind::Raw, FileKind::Pal},
        {"junk.act", Bytes(500, 'x'), FileKind::Raw, FileKind::Act},
        {"junk.raw", Bytes(500, 'x'), FileKind::Raw, FileKind::Raw},
        {"junk.png", Bytes(500, 'x'), FileKind::Raw, FileKind::Raw},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeBytes(folder.path(c.name), c.bytes);
        EXPECT_EQ(c.asPicture, pictureKindRead(folder.path(c.name)));
        EXPECT_EQ(c.asPalette, paletteKindRead(folder.path(c.name)));
    }
}

// Palettes under misleading names convert as what they hold; the PNG ones need the picture
// functions and are tested through quarnel-cli.
TEST(FileKinds, APaletteConvertsAsWhatItHolds) {
    test::TempFolder folder;
    const Bytes raw = rawPalette();
    test::writeBytes(folder.path("raw768.pal"), raw);
    const std::string expected555 = folder.path("expected.555");
    pictures::createPalette555(folder.path("raw768.pal"), expected555,
                               pictures::WrongSizeRaw::ConvertsNothing);
    const Bytes expected = test::readBytes(expected555);
    ASSERT_EQ(512u, expected.size());

    test::writeBytes(folder.path("jasc.raw"), bytesOf(jascText(raw)));
    test::writeBytes(folder.path("gimp.act"), bytesOf(gimpText(raw)));
    for (const char* name : {"raw768.pal", "jasc.raw", "gimp.act"}) {
        SCOPED_TRACE(name);
        const std::string source = folder.path(name);
        const std::string made = folder.path(std::string(name) + ".555");
        pictures::createPalette555(source, made, pictures::WrongSizeRaw::Refused);
        EXPECT_TRUE(test::bytesEqual(expected, test::readBytes(made)));
    }

    // Written back as the kind asked for, whatever the name.
    pictures::extractPalette555(expected555, folder.path("out.pal"), FileKind::Raw,
                                pictures::WrongSizeRaw::Refused);
    EXPECT_TRUE(test::bytesEqual(raw, test::readBytes(folder.path("out.pal"))));
    pictures::extractPalette555(expected555, folder.path("out.raw"), FileKind::Pal,
                                pictures::WrongSizeRaw::Refused);
    EXPECT_TRUE(test::bytesEqual(bytesOf(jascText(raw)), test::readBytes(folder.path("out.raw"))));

    // Refused with the reason, nothing written.
    test::writeBytes(folder.path("junk.pal"), Bytes(500, 'x'));
    test::writeBytes(folder.path("junk.raw"), Bytes(500, 'x'));
    for (const auto& [name, reason] :
         {std::pair<const char*, const char*>{"junk.pal", "is not a JASC palette"},
          {"junk.raw", "is 500 bytes, but a raw palette must be exactly 768 bytes"}}) {
        SCOPED_TRACE(name);
        const std::string source = folder.path(name);
        try {
            pictures::createPalette555(source, folder.path("refused.555"),
                                       pictures::WrongSizeRaw::Refused);
            ADD_FAILURE() << "converted";
        } catch (const platform::BadContent& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
        EXPECT_FALSE(test::exists(folder.path("refused.555")));
    }
}

// What the window and quarnel-cli say below an import about pixels that are not opaque; nothing
// at all when there were none.
TEST(FileKinds, PixelsNotOpaqueAreCountedInWords) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, ""},
        {-1, ""},
        {1, "1 pixel is not opaque: their colour is taken as it is, the transparency ignored."},
        {2, "2 pixels are not opaque: their colour is taken as it is, the transparency ignored."},
        {48960,
         "48960 pixels are not opaque: their colour is taken as it is, the transparency ignored."},
    };
    for (const auto& [pixels, text] : cases) {
        SCOPED_TRACE(pixels);
        EXPECT_EQ(text, pictures::notOpaqueText(pixels));
    }
}

} // namespace
