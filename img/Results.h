// What the IMG operations report: named results that keep the numbers the users know (the
// window shows "Error : 2", the command line prints and documents them), the message boxes
// the circuit-image import asks for, and every text that goes with them, in one table that the
// window, the command line and its help all use.
#pragma once

#include <optional>
#include <string>

namespace img {

// loadImgFile.
enum class LoadResult {
    Loaded = 0,
    NoSuchFile = 1,
    BadHeader = 2, // short, or not the header of a file of this size
    ShortPalette = 3,
    ShortPixels = 4,
    ShortFirstName = 5,
    ShortSecondName = 6, // or bytes left after it
};

// importCircuitImage.
enum class ImageImportResult {
    Imported = 0,
    BadPalette = 1,
    ColourNotInPalette = 2,
    HeightOutOfRange = 3,
    NoSuchFile = 4,
};

// importCircuitName1 and importCircuitName2.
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

// What importCircuitImage did: its result and the box a person sees about it, if any (never
// more than one).
struct ImageImportOutcome {
    ImageImportResult result = ImageImportResult::Imported;
    std::optional<Message> box;
};

// The import's message texts.
Message heightOutOfRangeMessage();
Message badPaletteMessage();
Message colourNotInPaletteMessage(int red, int green, int blue);
Message imageImportedMessage();

} // namespace img
