#include "cli/ImgCommands.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/CommandSupport.h"
#include "cli/Output.h"
#include "pictures/PngFiles.h"
#include "cli/PictureModule.h"
#include "cli/UsageError.h"
#include "colour/Rgb555.h"
#include "img/ColourReport.h"
#include "img/ImgFile.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace cli {

namespace {

// More files than this get a progress line on a terminal.
constexpr std::size_t Progress_Threshold = 5;

std::string Rgb_Text(const RgbTriple& rgb) {
    return "R:" + std::to_string(rgb.Red) + " G:" + std::to_string(rgb.Green) +
           " B:" + std::to_string(rgb.Blue);
}

std::string Distance_Text(double distance) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", distance);
    return text;
}

void Print_Colour_Report(const std::vector<UnmatchedColour>& colours, std::int32_t usable,
                         const std::array<std::uint16_t, 256>& palette) {
    const std::size_t count = colours.size();
    Print_Out(std::to_string(count) + (count == 1 ? " colour is" : " colours are") +
              " not in the palette, which may match entries 0 to " + std::to_string(usable - 1) +
              "; most frequent first:");
    for (const UnmatchedColour& colour : colours) {
        std::string line = Rgb_Text(colour.Colour) + ": " + std::to_string(colour.Count) +
                           (colour.Count == 1 ? " pixel" : " pixels") + ", first at (" +
                           std::to_string(colour.First_X) + ", " + std::to_string(colour.First_Y) +
                           "), ";
        if (colour.Nearest < 0) {
            line += "no palette entry can match";
        } else {
            const auto entry = static_cast<std::size_t>(colour.Nearest);
            line += "nearest entry " + std::to_string(colour.Nearest) + " (" +
                    Rgb_Text(Color555_To_Rgb(palette[entry])) + ") at distance " +
                    Distance_Text(colour.Distance);
        }
        Print_Out(line);
    }
}

// The circuit-image import of raw RGB bytes (a raw file's, or a PNG's pixels), with the core's
// result. With the colour report, a colour not in the palette makes it list every such colour
// instead of showing the first.
Image_Import_Result Import_Rgb_Image(ImgFile& document, std::span<const std::uint8_t> triples,
                                     std::int64_t size, const std::string& palette_path,
                                     bool report) {
    const Image_Import_Outcome outcome = document.Import_Circuit_Image(
        triples, size, [&] { return Read_Palette_555(palette_path); });
    if (!report || outcome.Result != Image_Import_Result::Colour_Not_In_Palette) {
        Print_Box(outcome.Box);
        return outcome.Result;
    }
    const std::size_t pixels = std::min(triples.size(), static_cast<std::size_t>(size)) / 3;
    const std::int32_t usable = std::clamp<std::int32_t>(document.Palette_Count, 0, 256);
    Print_Colour_Report(
        Report_Unmatched_Colours(triples.data(), pixels, Img_Width, document.Palette, usable),
        usable, document.Palette);
    return outcome.Result;
}

// The largest circuit-image source an import accepts: 170 rows and a partial row.
constexpr std::size_t Largest_Image_Source_Bytes =
    static_cast<std::size_t>(Img_Max_Height + 1) * Img_Width * Raw_Triple_Bytes - 1;

// The circuit-image step of img-compose, with the core's result codes.
int Import_Image(ImgFile& document, const std::string& source, const std::string& palette_path,
                 bool report) {
    if (!Is_Png_Path(source)) {
        const auto file = platform::Read_File_If_Exists(source, Largest_Image_Source_Bytes + 1);
        if (!file)
            return Result_Code(Image_Import_Result::No_Such_File);
        return Result_Code(Import_Rgb_Image(document, file->Bytes, file->Size_At_Open, palette_path, report));
    }
    if (!platform::File_Exists(source))
        return Result_Code(Image_Import_Result::No_Such_File); // as for a missing raw file
    const pictures::Png_Picture picture = Picture_Module().Read_Png(source, pictures::Circuit_Image_Png_Size);
    if (picture.Indexed) {
        // An indexed PNG keeps its indices and brings its own palette: nothing is matched.
        document.Place_Indexed_Image(picture.Height, picture.Indices, picture.Palette);
        Print_Box(Image_Imported_Message());
        return Result_Code(Image_Import_Result::Imported);
    }
    return Result_Code(Import_Rgb_Image(document, picture.Triples,
                                 static_cast<std::int64_t>(picture.Triples.size()), palette_path,
                                 report));
}

// A name-image step of img-compose (`image` 0 or 1), with the core's result codes.
int Import_Name(ImgFile& document, const std::string& source, int image) {
    if (!Is_Png_Path(source)) {
        return Result_Code(image == 0 ? document.Import_Circuit_Name_1(source)
                               : document.Import_Circuit_Name_2(source));
    }
    if (!platform::File_Exists(source))
        return Result_Code(Name_Import_Result::No_Such_File); // as for a missing raw file
    const pictures::Png_Picture picture = Picture_Module().Read_Png(source, pictures::Name_Image_Png_Size);
    return Result_Code(document.Import_Circuit_Name(image, picture.Triples,
                                             static_cast<std::int64_t>(picture.Triples.size())));
}

int Nothing_Written(const char* option, const std::string& source) {
    Print_Err(std::string("Nothing was written: the import of --") + option + " '" + source +
              "' failed.");
    return 1;
}

// The four exports, each as PNG or raw by its destination's extension.
void Export_Image(const ImgFile& document, const std::string& path) {
    if (Is_Png_Path(path))
        Picture_Module().Write_Circuit_Image_Png(document, path);
    else
        document.Export_Circuit_Image(path);
}
void Export_Palette(const ImgFile& document, const std::string& path) {
    if (Is_Png_Path(path))
        Picture_Module().Write_Palette_Png(document.Palette, path);
    else
        document.Export_Circuit_Palette(path);
}
void Export_Name(const ImgFile& document, int image, const std::string& path) {
    if (Is_Png_Path(path))
        Picture_Module().Write_Name_Png(document.Name_Images[static_cast<std::size_t>(image)], path);
    else if (image == 0)
        document.Export_Circuit_Name_1(path);
    else
        document.Export_Circuit_Name_2(path);
}

// "[3/20] path" on standard error, rewritten in place, when there are many files and standard
// error is a terminal. Cleared before each summary line so that the two never share a line.
class Progress {
public:
    explicit Progress(std::size_t total)
        : total(total), shown(total > Progress_Threshold && ::isatty(STDERR_FILENO) == 1) {}
    ~Progress() { Clear(); }
    void Show(std::size_t done, const std::string& path) {
        if (!shown)
            return;
        const std::string line =
            "\r\x1b[K[" + std::to_string(done + 1) + "/" + std::to_string(total) + "] " + path;
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
    void Clear() {
        if (!shown)
            return;
        std::fputs("\r\x1b[K", stderr);
        std::fflush(stderr);
    }

private:
    std::size_t total;
    bool shown;
};

// One failure of one file among several: its path and the reason, then the next file.
template <typename Body> bool For_File(const std::string& path, Progress& progress, Body body) {
    try {
        return body();
    } catch (const platform::IoError& error) {
        progress.Clear();
        Print_Err(path + ": " + platform::Error_Display_Text(error.what()));
    } catch (const std::exception& error) {
        progress.Clear();
        Print_Err(path + ": " + platform::Error_Display_Text(error.what()));
    }
    return false;
}

// A UTF-8 path for std::filesystem, which would read a plain text in the ANSI code page on
// Windows, and back.
std::filesystem::path Fs_Path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
std::string Utf8_Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string Join_Path(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

int Extract_To_Folder(const Command_Arguments& command, const std::string& folder) {
    const bool raw = command.Flag("raw");
    const std::string extension = raw ? ".raw" : ".png";
    std::error_code error;
    std::filesystem::create_directories(Fs_Path(folder), error);
    if (!std::filesystem::is_directory(Fs_Path(folder), error)) {
        Print_Err("Nothing was extracted: the folder '" + folder + "' could not be made.");
        return 1;
    }

    const std::size_t total = command.Arguments.size();
    std::size_t extracted = 0;
    std::map<std::string, std::string> names; // part name prefix -> the file that took it
    Progress progress(total);
    for (std::size_t i = 0; i < total; ++i) {
        const std::string& path = command.Arguments[i];
        progress.Show(i, path);
        const bool done = For_File(path, progress, [&]() {
            // The file's name without its last extension ("ridge.v2.img" gives "ridge.v2").
            const std::string name = Utf8_Of(Fs_Path(path).stem());
            auto [taken, fresh] = names.try_emplace(name, path);
            if (!fresh) {
                progress.Clear();
                Print_Err(path + ": skipped: its parts would replace those of '" + taken->second +
                          "' (both are named " + name + ").");
                return false;
            }
            auto document = std::make_unique<ImgFile>();
            const Load_Result result = document->Load_IMG_File(path);
            if (result != Load_Result::Loaded) {
                progress.Clear();
                Print_Err(path + ": " + Error_Field_Text(result));
                return false;
            }
            const std::string prefix = Join_Path(folder, name);
            const std::string image = prefix + "_image" + extension;
            const std::string palette = prefix + "_palette" + extension;
            const std::string name1 = prefix + "_name1" + extension;
            const std::string name2 = prefix + "_name2" + extension;
            Export_Image(*document, image);
            Export_Palette(*document, palette);
            Export_Name(*document, 0, name1);
            Export_Name(*document, 1, name2);
            progress.Clear();
            Print_Out(path + ": " + Size_Text(document->Width(), document->Height()) +
                      ", wrote " + image + ", " + palette + ", " + name1 + ", " + name2);
            return true;
        });
        if (done)
            ++extracted;
    }
    progress.Clear();
    if (total > 1)
        Print_Out(std::to_string(extracted) + " of " + std::to_string(total) + " files extracted.");
    return extracted == total ? 0 : 1;
}

} // namespace

int Img_Info(const Command_Arguments& command) {
    const bool several = command.Arguments.size() > 1;
    Progress progress(command.Arguments.size());
    auto info = [&](const std::string& path) {
        auto document = std::make_unique<ImgFile>();
        const Load_Result result = document->Load_IMG_File(path);
        progress.Clear();
        if (several)
            Print_Out("file: " + path);
        Print_Out("result: " + std::to_string(Result_Code(result)));
        Print_Out("width: " + std::to_string(document->Width()));
        Print_Out("height: " + std::to_string(document->Height()));
        if (result != Load_Result::Loaded) {
            Print_Err(several ? path + ": " + Error_Field_Text(result) : Error_Field_Text(result));
            return false;
        }
        return true;
    };
    // One file fails as it always did: an operating-system error goes on to main.
    if (!several)
        return info(command.Argument) ? 0 : 1;
    bool all = true;
    for (std::size_t i = 0; i < command.Arguments.size(); ++i) {
        const std::string& path = command.Arguments[i];
        progress.Show(i, path);
        all = For_File(path, progress, [&]() { return info(path); }) && all;
    }
    return all ? 0 : 1;
}

int Img_Extract(const Command_Arguments& command) {
    const std::string* image = command.Option("image");
    const std::string* palette = command.Option("palette");
    const std::string* name1 = command.Option("name1");
    const std::string* name2 = command.Option("name2");
    const std::string* folder = command.Option("output-dir");
    const bool named = image || palette || name1 || name2;
    if (folder && named)
        throw Usage_Error("--output-dir names every part itself: leave out --image, --palette, "
                          "--name1 and --name2");
    if (command.Flag("raw") && !folder)
        throw Usage_Error("--raw goes with --output-dir");
    if (folder)
        return Extract_To_Folder(command, *folder);
    if (!named)
        throw Usage_Error("nothing to extract: give --output-dir, or at least one of --image, "
                          "--palette, --name1 and --name2");
    if (command.Arguments.size() > 1)
        throw Usage_Error("several IMG files need --output-dir instead of --image, --palette, "
                          "--name1 and --name2");

    auto document = std::make_unique<ImgFile>();
    const Load_Result result = document->Load_IMG_File(command.Argument);
    if (result != Load_Result::Loaded) {
        Print_Err(Error_Field_Text(result));
        return 1;
    }
    if (image)
        Export_Image(*document, *image);
    if (palette)
        Export_Palette(*document, *palette);
    if (name1)
        Export_Name(*document, 0, *name1);
    if (name2)
        Export_Name(*document, 1, *name2);
    return 0;
}

int Img_Compose(const Command_Arguments& command) {
    const std::string palette_path = Palette_Path(command);
    const bool report = command.Flag("report-colours");
    auto document = std::make_unique<ImgFile>();
    Init_Composer_Header(*document);

    // The imports in the window's order: each completes the header words the next relies on.
    const char* const steps[] = {"image", "name1", "name2"};
    for (int step = 0; step < 3; ++step) {
        const std::string& source = command.Required(steps[step]);
        int result = 0;
        try {
            result = step == 0 ? Import_Image(*document, source, palette_path, report)
                               : Import_Name(*document, source, step - 1);
        } catch (const pictures::Png_Error& error) {
            Print_Err(platform::Error_Display_Text(error.what()));
            return Nothing_Written(steps[step], source);
        }
        if (result != 0) {
            Print_Err(Error_Field_Text(result));
            return Nothing_Written(steps[step], source);
        }
    }
    document->Save_IMG_File(command.Required("output"));
    return 0;
}

} // namespace cli
