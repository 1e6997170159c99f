/*
 * Puts the results of the IMG load and the imports into words, for help texts, result fields and
 * message boxes. The meaning overloads hold the wording of each result; failureList walks a
 * family's numbers, turns each back into its enumerator and asks the matching overload. No state
 * is kept: each call returns a literal or builds a new string or Message.
 */
#include "img/Results.h"

namespace img {

const char* meaning(LoadResult result) {
    switch (result) {
    case LoadResult::Loaded:
        return "loaded";
    case LoadResult::NoSuchFile:
        return "no such file";
    case LoadResult::BadHeader:
        return "header short or invalid";
    case LoadResult::ShortPalette:
        return "palette short";
    case LoadResult::ShortPixels:
        return "pixels short";
    case LoadResult::ShortFirstName:
        return "first name image short";
    case LoadResult::ShortSecondName:
        return "second name image short or bytes left after it";
    }
    // Reached only by a number cast to the enum that no case names; the empty text, unlike a null
    // pointer, can still be appended to a string.
    return "";
}

const char* meaning(ImageImportResult result) {
    switch (result) {
    case ImageImportResult::Imported:
        return "imported";
    case ImageImportResult::BadPalette:
        return "bad Palette.555";
    case ImageImportResult::ColourNotInPalette:
        return "a colour not in the palette";
    case ImageImportResult::HeightOutOfRange:
        return "height out of range";
    case ImageImportResult::NoSuchFile:
        return "no such file";
    }
    return "";
}

const char* meaning(NameImportResult result) {
    switch (result) {
    case NameImportResult::Imported:
        return "imported";
    case NameImportResult::WrongSize:
        return "wrong file size";
    case NameImportResult::NoSuchFile:
        return "no such file";
    }
    return "";
}

namespace {
// The highest number of each family, where failureList stops: an enumerator added after it stays
// out of the help texts until its specialization here names it.
template <typename Result> constexpr Result lastResult();
template <> constexpr LoadResult lastResult() {
    return LoadResult::ShortSecondName;
}
template <> constexpr ImageImportResult lastResult() {
    return ImageImportResult::NoSuchFile;
}
template <> constexpr NameImportResult lastResult() {
    return NameImportResult::NoSuchFile;
}
} // namespace

// Starts at 1 because 0 is success, and needs numbers without gaps, as a gap would be listed with
// an empty meaning. NameImportResult gives "1 wrong file size, 2 no such file".
template <typename Result> std::string failureList() {
    std::string list;
    for (int code = 1; code <= resultCode(lastResult<Result>()); ++code) {
        if (!list.empty())
            list += ", ";
        list += std::to_string(code) + " " + meaning(static_cast<Result>(code));
    }
    return list;
}

// The template's body is visible only here, so other sources link to these instantiations; a new
// family needs its own line.
template std::string failureList<LoadResult>();
template std::string failureList<ImageImportResult>();
template std::string failureList<NameImportResult>();

std::string errorFieldText(int code) {
    return "Error : " + std::to_string(code);
}

Message heightOutOfRangeMessage() {
    // Kept: "High" as written, not "high" or "rows": people know the message by its exact text.
    return {MessageKind::Error, "Circuit Image must be between 167 and 170 High"};
}

Message badPaletteMessage() {
    return {MessageKind::Error, "Bad Palette.555 file"};
}

Message colourNotInPaletteMessage(int red, int green, int blue) {
    return {MessageKind::Error, "Color (R:" + std::to_string(red) + " G:" + std::to_string(green) +
                                    " B:" + std::to_string(blue) + ") not in Palette"};
}

std::string beyondRowsText(const std::string& file, std::size_t bytes, int rows, bool fitted) {
    // Rounds down: 100 bytes make 33 pixels, and the odd byte is counted only in the byte total.
    const std::size_t pixels = bytes / 3;
    std::string text = "'" + file + "' has " + std::to_string(bytes) +
                       (bytes == 1 ? " byte" : " bytes") + " after its " + std::to_string(rows) +
                       " whole rows of 864 bytes: ";
    // Tested before `fitted`, so 1 or 2 bytes read the same with or without a remap.
    if (pixels == 0)
        return text + "too few for a pixel, they were left out";
    if (fitted)
        return text + "they were left out, as the IMG file keeps no pixel beyond its rows";
    // Kept: the exact import matches them as pixels after the picture's own, as it always did.
    return text + "they were taken as " + std::to_string(pixels) +
           (pixels == 1 ? " pixel" : " pixels") +
           " beyond the picture, which the IMG file does not keep";
}

Message imageImportedMessage() {
    // Kept: "succesfully" as spelled: users and scripts look for this exact text.
    return {MessageKind::Information, "Circuit Image succesfully loaded"};
}

} // namespace img
