// What several subcommands share: the Palette.555 they use and how they print an import's box and
// a failure's result code. (What kind a file is: pictures/FileKinds.h.)
#pragma once

#include <optional>
#include <string>

#include "cli/CommandArguments.h"
#include "cli/Output.h"
#include "colour/PaletteFile.h"
#include "img/Results.h"
#include "platform/Errors.h"

namespace cli {

// The Palette.555 a command reads: --palette-file, or the program's own where
// colour::palette555ToRead finds it (beside quarnel-cli, or in the user's data folder).
std::string paletteToRead(const CommandArguments& command);

// The Palette.555 a command writes: --palette-file, or the program's own where
// colour::preparePalette555ToWrite puts it (the data folder is made then when it is chosen and
// missing).
std::string paletteToWrite(const CommandArguments& command);

// Palette.555 as 256 words, after checking that it is exactly 512 bytes; nothing when it is not
// (the reason is then on standard error, naming `destination`, which is not written).
std::optional<colour::PaletteWords>
readExactPalette(const std::string& palette, const std::string& destination, const Output& output);

// The box an import asks for: an error to standard error after the name of the file it is about
// (`about`: "x.raw: Circuit Image must be between 167 and 170 High"), information as it is to
// standard output.
void printBox(const std::optional<img::Message>& box, const std::string& about,
              const Output& output);

// A failed load or import: "x.img: Error : 2" to standard error, then why, where the code alone
// does not say: the reason, or for a missing file (`missing`) "x.img: File not found.".
void printFailure(const std::string& path, int code,
                  const std::optional<platform::BadContent>& reason, bool missing,
                  const Output& output);
void printLoadFailure(const std::string& path, const img::LoadOutcome& load, const Output& output);

// The warning after a picture drawn without its labels, for want of a font.
extern const char* const NoFontText;

// The value of --format ("raw", "png", "gpl", "act", "pal": the table's choices), or "" when it
// was not given, for pictures::kindToWrite.
std::string formatOf(const CommandArguments& command);

// "288 x 167"
std::string sizeText(int width, int height);

// The error display's text for an operating-system failure, after the name of the file it is
// about when that is known: "alder.img: File not found.", then its reason on a line of its own
// where there is one ("parts: Invalid filename.\nThe folder 'tracks/' does not exist.").
std::string ioFailureText(const platform::IoError& error);

// `text`, then the reason of `error` on a line of its own when it has one.
std::string withReason(const std::string& text, const platform::IoError& error);

} // namespace cli
