// What the IMG operations report: named results that keep the numbers the users know (the
// window shows "Error : 2", the command line prints and documents them), the message boxes
// the circuit-image import asks for, the reason beside a result where the number alone does not
// say why (platform::BadContent), and every text that goes with them, in one table that the
// window, the command line and its help all use.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "img/PaletteRemap.h"
#include "platform/Errors.h"

namespace img {

// The IMG load (ImgFile::loadImgFile; pictures::loadImgFile adds NoSuchFile).
enum class LoadResult {
    Loaded = 0,
    NoSuchFile = 1,
    BadHeader = 2, // short, or not the header of a file of this size
    ShortPalette = 3,
    ShortPixels = 4,
    ShortFirstName = 5,
    ShortSecondName = 6, // or bytes left after it
};

// The circuit-image import (ImgFile::importCircuitImageRgb, pictures::importCircuitImageFile).
enum class ImageImportResult {
    Imported = 0,
    BadPalette = 1,
    ColourNotInPalette = 2,
    HeightOutOfRange = 3,
    NoSuchFile = 4,
};

// The name-image import of either name (ImgFile::importCircuitNameRgb,
// pictures::importCircuitNameFile).
enum class NameImportResult {
    Imported = 0,
    WrongSize = 1,
    NoSuchFile = 2,
};

// The number a result is known by.
template <typename Result> constexpr int resultCode(Result result) {
    return static_cast<int>(result);
}

// What a result means, for help texts ("header short or invalid").
const char* meaning(LoadResult result);
const char* meaning(ImageImportResult result);
const char* meaning(NameImportResult result);

// Every failure of a family with its number, for help texts: "1 no such file, 2 header short or
// invalid, ...". `Result` is one of the three enums above.
template <typename Result> std::string failureList();

// "Error : " and the number: what a step's field shows for a failed load or import.
std::string errorFieldText(int code);
template <typename Result> std::string errorFieldText(Result result) {
    return errorFieldText(resultCode(result));
}

// A message box that an import asks for: one OK button, captioned "Error" with the stop icon or
// "Information" with the information icon, the text shown exactly as given.
enum class MessageKind { Error, Information };
struct Message {
    MessageKind kind = MessageKind::Error;
    std::string text;
    friend bool operator==(const Message&, const Message&) = default;
};

// What a load did: its result, and why when it failed for the file's content (the size found and
// the size its header describes, or that it is no IMG file at all). No reason for NoSuchFile:
// whoever looked for the file says "File not found" with its path.
struct LoadOutcome {
    LoadResult result = LoadResult::Loaded;
    std::optional<platform::BadContent> reason;
};

// What the circuit-image import did: its result, the box a person sees about it, if any (never
// more than one), and the lines below that box.
struct ImageImportOutcome {
    ImageImportResult result = ImageImportResult::Imported;
    std::optional<Message> box;
    // Why, where the box alone does not say: the size found and the sizes accepted
    // (HeightOutOfRange, about the picture) or the size of Palette.555 (BadPalette, about it).
    std::optional<platform::BadContent> reason;
    // A raw picture's bytes after its last whole row of 864 (a size that is not a whole number
    // of rows), 0 for none; beyondRowsText says what became of them.
    std::size_t bytesBeyondRows = 0;
    // What a remap changed, when one was asked for and the pixels were matched.
    std::optional<RemapSummary> remapped;
};

// What a name-image import did: its result, and the size found and the sizes accepted for
// WrongSize. As for a load, no reason for NoSuchFile.
struct NameImportOutcome {
    NameImportResult result = NameImportResult::Imported;
    std::optional<platform::BadContent> reason;
};

// The import's message texts.
Message heightOutOfRangeMessage();
Message badPaletteMessage();
Message colourNotInPaletteMessage(int red, int green, int blue);
Message imageImportedMessage();

// The line about a raw circuit image's bytes after its `rows` whole rows: "'c.raw' has 100
// bytes after its 170 whole rows of 864 bytes: they were taken as 33 pixels beyond the picture,
// which the IMG file does not keep" (`fitted`: a remap, which leaves them out instead).
std::string beyondRowsText(const std::string& file, std::size_t bytes, int rows, bool fitted);

} // namespace img
