#include "cli/ImgCommands.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cli/CommandSupport.h"
#include "cli/Output.h"
#include "cli/PictureModule.h"
#include "cli/UsageError.h"
#include "cli/WholeBatchError.h"
#include "colour/Rgb555.h"
#include "img/ColourReport.h"
#include "img/ImgFile.h"
#include "pictures/PictureFiles.h"
#include "platform/CommandLine.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace cli {

namespace {

// More files than this get a progress line on a terminal.
constexpr std::size_t ProgressThreshold = 5;

void printColourReport(const std::vector<img::UnmatchedColour>& colours,
                       const img::ImgFile& document, const Output& output) {
    output.print(img::colourReportHeading(colours.size(), document.paletteCount()));
    for (const img::UnmatchedColour& colour : colours)
        output.print(img::unmatchedColourText(colour, document.palette()));
}

// The value of --remap, one of the table's choices.
std::optional<img::RemapMode> remapMode(const CommandArguments& command) {
    const std::string* text = command.option("remap");
    if (!text)
        return std::nullopt;
    return *text == "dither" ? img::RemapMode::Dither : img::RemapMode::Nearest;
}

// The circuit-image step of img-compose (a raw file or a PNG), with the core's result codes.
// With the colour report, a colour not in the palette makes it list every such colour instead of
// showing the first; with a remap, such colours are replaced and what changed is printed.
int importImage(img::ImgFile& document, const std::string& source, const std::string& palettePath,
                bool report, std::optional<img::RemapMode> remap, const Output& output) {
    const pictures::CircuitImageImport import =
        pictures::importCircuitImageFile(document, source, palettePath, remap);
    const img::ImageImportOutcome& outcome = import.outcome;
    const bool imported = outcome.result == img::ImageImportResult::Imported;
    if (import.notOpaque > 0)
        output.print(source + ": " + pictures::notOpaqueText(import.notOpaque));
    if (outcome.remapped && imported)
        output.print(img::remapSummaryText(*remap, *outcome.remapped));
    const std::vector<img::UnmatchedColour> colours =
        report && outcome.result == img::ImageImportResult::ColourNotInPalette
            ? pictures::unmatchedColours(document, import)
            : std::vector<img::UnmatchedColour>();
    if (!colours.empty()) {
        printColourReport(colours, document, output);
    } else {
        // A bad Palette.555 is about that file; every other box about the picture.
        printBox(outcome.box,
                 outcome.result == img::ImageImportResult::BadPalette ? palettePath : source,
                 output);
        if (outcome.reason)
            output.printError(platform::errorDisplayText(outcome.reason->what()));
    }
    if (const std::string beyond = pictures::beyondRowsLine(import, source); !beyond.empty()) {
        if (imported)
            output.print(beyond);
        else
            output.printError(beyond);
    }
    if (!imported)
        printFailure(source, img::resultCode(outcome.result), std::nullopt,
                     outcome.result == img::ImageImportResult::NoSuchFile, output);
    return img::resultCode(outcome.result);
}

// A name-image step of img-compose, with the core's result codes.
int importName(img::ImgFile& document, const std::string& source, img::NameImage which,
               const Output& output) {
    const img::NameImportOutcome outcome = pictures::importCircuitNameFile(document, which, source);
    if (outcome.result != img::NameImportResult::Imported)
        printFailure(source, img::resultCode(outcome.result), outcome.reason,
                     outcome.result == img::NameImportResult::NoSuchFile, output);
    return img::resultCode(outcome.result);
}

int nothingWritten(const char* option, const std::string& source, const Output& output) {
    output.printError(std::string("Nothing was written: the import of --") + option + " '" +
                      source + "' failed.");
    return 1;
}

// img-compose --preview: the circuit image and both its fits drawn side by side into
// `destination` instead of composing; no other file is read or written. The lines and failures
// are the import's.
int previewFits(const std::string& source, const std::string& palettePath,
                const std::string& destination, const Output& output) {
    const pictures::CircuitImageFitsImport fitted =
        pictures::fitCircuitImageFile(source, palettePath);
    const img::CircuitImageFits& fits = fitted.fits;
    if (fitted.notOpaque > 0)
        output.print(source + ": " + pictures::notOpaqueText(fitted.notOpaque));
    if (fits.result != img::ImageImportResult::Imported) {
        printBox(fits.box, fits.result == img::ImageImportResult::BadPalette ? palettePath : source,
                 output);
        if (fits.reason)
            output.printError(platform::errorDisplayText(fits.reason->what()));
        printFailure(source, img::resultCode(fits.result), std::nullopt,
                     fits.result == img::ImageImportResult::NoSuchFile, output);
        return nothingWritten("image", source, output);
    }
    for (const img::CircuitImageFit& fit : fits.fits)
        output.print(fit.summaryText());
    if (const std::string beyond = pictures::beyondRowsLine(fits, source); !beyond.empty())
        output.print(beyond);
    if (!pictures::writeFitsPicture(fits, 1, destination, pictureModule))
        output.printError(NoFontText);
    return 0;
}

// "[3/20] path" on standard error, rewritten in place, when there are many files and standard
// error is a terminal. Cleared before each summary line so that the two never share a line.
class Progress {
public:
    Progress(std::size_t total, const Output& output)
        : m_total(total), m_stream(output.errorStream()),
          m_shown(total > ProgressThreshold && platform::isTerminal(m_stream)) {}
    ~Progress() { clear(); }
    void show(std::size_t done, const std::string& path) {
        if (!m_shown)
            return;
        const std::string line =
            "\r\x1b[K[" + std::to_string(done + 1) + "/" + std::to_string(m_total) + "] " + path;
        std::fwrite(line.data(), 1, line.size(), m_stream);
        std::fflush(m_stream);
    }
    void clear() {
        if (!m_shown)
            return;
        std::fputs("\r\x1b[K", m_stream);
        std::fflush(m_stream);
    }

private:
    std::size_t m_total;
    std::FILE* m_stream;
    bool m_shown;
};

// One failure of one file among several: its path and the reason, then the next file. A failure
// that every file would meet the same way stops the batch instead (main reports it once).
template <typename Body>
bool forFile(const std::string& path, Progress& progress, const Output& output, Body body) {
    try {
        return body();
    } catch (const WholeBatchError&) {
        progress.clear();
        throw;
    } catch (const platform::IoError& error) {
        progress.clear();
        // A part written for the file is named after it: "alder.img: parts/alder_image.png: ...".
        output.printError(path + ": " +
                          (error.path() == path
                               ? withReason(platform::errorDisplayText(error.what()), error)
                               : ioFailureText(error)));
    } catch (const std::exception& error) {
        progress.clear();
        output.printError(path + ": " + platform::errorDisplayText(error.what()));
    }
    return false;
}

// Makes the folder that --output-dir names; false, with the reason said, when it is not there
// afterwards.
bool makeOutputFolder(const std::string& folder, const Output& output) {
    std::string reason;
    try {
        platform::makeFolders(folder, platform::NewFolders::Usual);
    } catch (const platform::IoError& error) {
        reason = ": " + ioFailureText(error);
    }
    if (platform::folderExists(folder))
        return true;
    output.printError("Nothing was extracted: the folder '" + folder + "' could not be made" +
                      (reason.empty() ? "." : reason));
    return false;
}

// The IMG files given, by identity: a part written over one of them would lose it before it is
// read.
class GivenFiles {
public:
    explicit GivenFiles(const std::vector<std::string>& paths) {
        for (const std::string& path : paths) {
            if (auto identity = platform::fileIdentity(path))
                m_files.emplace_back(std::move(*identity), path);
        }
    }
    // Throws platform::SameFileError when `part` is one of them.
    void refuse(const std::string& part) const {
        const std::optional<platform::FileIdentity> identity = platform::fileIdentity(part);
        for (const auto& [given, path] : m_files) {
            if (identity == given)
                throw platform::SameFileError(part, path);
        }
    }

private:
    std::vector<std::pair<platform::FileIdentity, std::string>> m_files;
};

// The four parts of one IMG file in --output-dir: DIR/NAME_image.png and so on.
struct PartFiles {
    std::string image, palette, name1, name2;

    PartFiles(const std::string& folder, const std::string& name, const std::string& extension)
        : image(platform::pathIn(folder, name) + "_image" + extension),
          palette(platform::pathIn(folder, name) + "_palette" + extension),
          name1(platform::pathIn(folder, name) + "_name1" + extension),
          name2(platform::pathIn(folder, name) + "_name2" + extension) {}
};

void writeParts(const img::ImgFile& document, const PartFiles& parts, pictures::FileKind kind) {
    pictures::exportCircuitImage(document, parts.image, kind);
    pictures::exportCircuitPalette(document, parts.palette, kind);
    pictures::exportCircuitName(document, img::NameImage::Normal, parts.name1, kind);
    pictures::exportCircuitName(document, img::NameImage::Mirrored, parts.name2, kind);
}

int extractToFolder(const CommandArguments& command, const std::string& folder,
                    const Output& output) {
    const bool raw = command.flag("raw");
    const std::string extension = raw ? ".raw" : ".png";
    const pictures::FileKind kind = raw ? pictures::FileKind::Raw : pictures::FileKind::Png;
    if (!makeOutputFolder(folder, output))
        return 1;

    const std::size_t total = command.arguments.size();
    const GivenFiles given(command.arguments);
    std::size_t extracted = 0;
    std::map<std::string, std::string> names; // part name prefix -> the file that took it
    Progress progress(total, output);
    // One file: its parts' name claimed, the file loaded, its parts checked and written.
    auto extractOne = [&](const std::string& path) {
        // The file's name without its last extension ("ridge.v2.img" gives "ridge.v2").
        const std::string name = platform::nameWithoutExtension(path);
        auto [taken, fresh] = names.try_emplace(name, path);
        if (!fresh) {
            progress.clear();
            output.printError(path + ": skipped: its parts would replace those of '" +
                              taken->second + "' (both are named " + name + ").");
            return false;
        }
        auto document = std::make_unique<img::ImgFile>();
        const img::LoadOutcome load = pictures::loadImgFile(*document, path);
        if (load.result != img::LoadResult::Loaded) {
            progress.clear();
            printLoadFailure(path, load, output);
            return false;
        }
        const PartFiles parts(folder, name, extension);
        for (const std::string* part : {&parts.image, &parts.palette, &parts.name1, &parts.name2})
            given.refuse(*part);
        writeParts(*document, parts, kind);
        progress.clear();
        output.print(path + ": " + sizeText(document->width(), document->height()) + ", wrote " +
                     parts.image + ", " + parts.palette + ", " + parts.name1 + ", " + parts.name2);
        return true;
    };
    for (std::size_t i = 0; i < total; ++i) {
        const std::string& path = command.arguments[i];
        progress.show(i, path);
        if (forFile(path, progress, output, [&]() { return extractOne(path); }))
            ++extracted;
    }
    progress.clear();
    if (total > 1)
        output.print(std::to_string(extracted) + " of " + std::to_string(total) +
                     " files extracted.");
    return extracted == total ? 0 : 1;
}

} // namespace

int imgInfo(const CommandArguments& command, const Output& output) {
    const bool several = command.arguments.size() > 1;
    Progress progress(command.arguments.size(), output);
    auto info = [&](const std::string& path) {
        auto document = std::make_unique<img::ImgFile>();
        const img::LoadOutcome load = pictures::loadImgFile(*document, path);
        progress.clear();
        if (several)
            output.print("file: " + path);
        output.print("result: " + std::to_string(img::resultCode(load.result)));
        // A header that was refused describes nothing: no dimensions are printed for it.
        if (load.result != img::LoadResult::Loaded) {
            printLoadFailure(path, load, output);
            return false;
        }
        output.print("width: " + std::to_string(document->width()));
        output.print("height: " + std::to_string(document->height()));
        return true;
    };
    // One file fails as it always did: an operating-system error goes on to main.
    if (!several)
        return info(command.argument) ? 0 : 1;
    bool all = true;
    for (std::size_t i = 0; i < command.arguments.size(); ++i) {
        const std::string& path = command.arguments[i];
        progress.show(i, path);
        all = forFile(path, progress, output, [&]() { return info(path); }) && all;
    }
    return all ? 0 : 1;
}

int imgExtract(const CommandArguments& command, const Output& output) {
    const std::string* image = command.option("image");
    const std::string* palette = command.option("palette");
    const std::string* name1 = command.option("name1");
    const std::string* name2 = command.option("name2");
    const std::string* folder = command.option("output-dir");
    const bool named = image || palette || name1 || name2;
    if (folder && named)
        throw UsageError("--output-dir names every part itself: leave out --image, --palette, "
                         "--name1 and --name2");
    const std::string format = formatOf(command);
    if (folder && !format.empty())
        throw UsageError("--format goes with --image, --palette, --name1 and --name2; with "
                         "--output-dir, --raw chooses raw files");
    if (!format.empty() && pictures::paletteOnly(*pictures::kindOfFormat(format)) &&
        (image || name1 || name2))
        throw UsageError("--format " + format +
                         " is an image editor's palette: it goes with --palette alone");
    if (command.flag("raw") && !folder)
        throw UsageError("--raw goes with --output-dir");
    if (folder)
        return extractToFolder(command, *folder, output);
    if (!named)
        throw UsageError("nothing to extract: give --output-dir, or at least one of --image, "
                         "--palette, --name1 and --name2");
    if (command.arguments.size() > 1)
        throw UsageError("several IMG files need --output-dir instead of --image, --palette, "
                         "--name1 and --name2");
    // No part over the IMG, nor over another part.
    const std::string* const parts[] = {image, palette, name1, name2};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!parts[i])
            continue;
        std::vector<std::string> others{command.argument};
        for (std::size_t j = i + 1; j < 4; ++j)
            others.push_back(parts[j] ? *parts[j] : std::string());
        platform::refuseSameFile(*parts[i], others);
    }

    auto document = std::make_unique<img::ImgFile>();
    const img::LoadOutcome load = pictures::loadImgFile(*document, command.argument);
    if (load.result != img::LoadResult::Loaded) {
        printLoadFailure(command.argument, load, output);
        return 1;
    }
    // Each part as the kind --format names, or else its name's extension says.
    auto kind = [&format](const std::string& path) { return pictures::kindToWrite(path, format); };
    if (image)
        pictures::exportCircuitImage(*document, *image, kind(*image));
    if (palette)
        pictures::exportCircuitPalette(*document, *palette, kind(*palette));
    if (name1)
        pictures::exportCircuitName(*document, img::NameImage::Normal, *name1, kind(*name1));
    if (name2)
        pictures::exportCircuitName(*document, img::NameImage::Mirrored, *name2, kind(*name2));
    return 0;
}

int imgCompose(const CommandArguments& command, const Output& output) {
    const std::string palettePath = paletteToRead(command);
    const bool report = command.flag("report-colours");
    const std::optional<img::RemapMode> remap = remapMode(command);
    if (report && remap)
        throw UsageError("--remap places every colour, so --report-colours would have nothing to "
                         "list: give one of them");
    if (const std::string* preview = command.option("preview")) {
        if (!remap)
            throw UsageError("--preview draws the fits of --remap: give --remap nearest or dither");
        const std::string& source = command.required("image");
        platform::refuseSameFile(*preview, {source, palettePath});
        try {
            return previewFits(source, palettePath, *preview, output);
        } catch (const platform::BadContent& error) {
            output.printError(platform::errorDisplayText(error.what()));
            return nothingWritten("image", source, output);
        }
    }
    const std::string& destination = command.required("output");
    platform::refuseSameFile(destination, {command.required("image"), command.required("name1"),
                                           command.required("name2"), palettePath});
    auto document = std::make_unique<img::ImgFile>();
    img::initComposerHeader(*document);

    // The imports in the window's order: each completes the header words the next relies on.
    const char* const steps[] = {"image", "name1", "name2"};
    for (int step = 0; step < 3; ++step) {
        const std::string& source = command.required(steps[step]);
        int result = 0;
        try {
            result = step == 0
                         ? importImage(*document, source, palettePath, report, remap, output)
                         : importName(*document, source,
                                      step == 1 ? img::NameImage::Normal : img::NameImage::Mirrored,
                                      output);
        } catch (const platform::BadContent& error) {
            output.printError(platform::errorDisplayText(error.what()));
            return nothingWritten(steps[step], source, output);
        }
        if (result != 0)
            return nothingWritten(steps[step], source, output);
    }
    pictures::saveImgFile(*document, destination);
    return 0;
}

} // namespace cli
