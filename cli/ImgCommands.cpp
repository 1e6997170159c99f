#include "cli/ImgCommands.h"

#include <stdlib.h>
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

#include "cli/Fields.h"
#include "cli/Output.h"
#include "cli/PngFiles.h"
#include "cli/QtPart.h"
#include "cli/Usage_Error.h"
#include "colour/TextFunc.h"
#include "img/ColourReport.h"
#include "img/ImgFile.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Program.h"

namespace cli {

namespace {

// Header words that the circuit-image import fills besides the size: the first name image's
// picture number and its offset after the circuit image.
constexpr int Word_Name_1_Number = 16;
constexpr int Word_Name_1_Offset = 18;

constexpr int Min_Height = 167;

const char* const No_Font =
    "No font was found, so the labels were left out (install fonts-dejavu-core).";

// More files than this get a progress line on a terminal.
constexpr std::size_t Progress_Threshold = 5;

void Use_Palette_File(const Parsed_Command& command) {
    if (const std::string* path = command.Option("palette-file"))
        Set_Palette_555_Path(*path);
}

std::string Size_Text(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// A PNG's pixels as a raw RGB file, so that the core's imports treat them exactly as they
// treat a raw file. Removed when it goes.
class Temp_Raw {
public:
    explicit Temp_Raw(const std::vector<std::uint8_t>& triples) {
        const char* base = std::getenv("TMPDIR");
        path = std::string(base && *base ? base : "/tmp") + "/quarnel-cli-XXXXXX";
        const int fd = ::mkstemp(path.data());
        if (fd < 0)
            throw std::runtime_error("A temporary file could not be made as '" + path + "'");
        std::size_t done = 0;
        while (done < triples.size()) {
            const ssize_t put = ::write(fd, triples.data() + done, triples.size() - done);
            if (put <= 0)
                break;
            done += static_cast<std::size_t>(put);
        }
        ::close(fd);
        if (done < triples.size()) {
            ::unlink(path.c_str());
            throw std::runtime_error("A temporary file could not be written as '" + path + "'");
        }
    }
    ~Temp_Raw() { ::unlink(path.c_str()); }
    Temp_Raw(const Temp_Raw&) = delete;
    Temp_Raw& operator=(const Temp_Raw&) = delete;
    const std::string& Path() const { return path; }

private:
    std::string path;
};

// Passes every message box on except the first unmatched colour's, which the full colour
// report replaces. Restores the previous sink when it goes.
class Report_Sink {
public:
    Report_Sink() {
        previous = platform::Set_Message_Sink(
            [this](platform::Message_Kind kind, const std::string& text) {
                const bool unmatched =
                    kind == platform::Message_Kind::Error && text.rfind("Color (R:", 0) == 0;
                if (unmatched)
                    return;
                if (previous)
                    previous(kind, text);
                else
                    platform::Show_Message(kind, text);
            });
    }
    ~Report_Sink() { platform::Set_Message_Sink(previous); }
    Report_Sink(const Report_Sink&) = delete;
    Report_Sink& operator=(const Report_Sink&) = delete;

private:
    platform::Message_Sink previous;
};

std::string Rgb_Text(const TRgb_Triple& rgb) {
    return "R:" + std::to_string(rgb.Red) + " G:" + std::to_string(rgb.Green) +
           " B:" + std::to_string(rgb.Blue);
}

std::string Distance_Text(double distance) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", distance);
    return text;
}

void Print_Colour_Report(const std::vector<TUnmatched_Colour>& colours, std::int32_t usable,
                         const std::array<std::uint16_t, 256>& palette) {
    const std::size_t count = colours.size();
    Print_Out(std::to_string(count) + (count == 1 ? " colour is" : " colours are") +
              " not in the palette, which may match entries 0 to " + std::to_string(usable - 1) +
              "; most frequent first:");
    for (const TUnmatched_Colour& colour : colours) {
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

// The core's circuit-image import on a raw file. With the colour report, an unmatched colour
// makes it list every such colour; `triples` are the file's pixels when they are at hand.
int Import_Raw_Image(TImg_File& document, const std::string& path, bool report,
                     const std::vector<std::uint8_t>* triples) {
    if (!report)
        return document.Import_Circuit_Image(path);
    int result = 0;
    {
        Report_Sink sink;
        result = document.Import_Circuit_Image(path);
    }
    if (result != 2)
        return result;
    std::vector<std::uint8_t> read;
    if (!triples) {
        read = platform::Read_File(path);
        triples = &read;
    }
    const std::size_t pixels = triples->size() / 3;
    const std::int32_t usable = std::clamp<std::int32_t>(document.Palette_Count, 0, 256);
    Print_Colour_Report(
        Report_Unmatched_Colours(triples->data(), pixels, Img_Width, document.Palette, usable),
        usable, document.Palette);
    return result;
}

// An indexed PNG keeps its indices and brings its own palette: nothing is matched.
void Place_Indexed(TImg_File& document, const Png_Picture& picture) {
    const auto height = static_cast<std::uint16_t>(picture.Height);
    document.Set_Size(Img_Width, height);
    document.Header[Word_Name_1_Number] = 1;
    document.Header[Word_Name_1_Offset] = static_cast<std::uint16_t>(Img_Width * height);
    document.Palette.fill(0);
    std::copy(picture.Palette.begin(), picture.Palette.end(), document.Palette.begin());
    document.Palette_Count = static_cast<std::int32_t>(picture.Palette.size());
    std::copy(picture.Indices.begin(), picture.Indices.end(), document.Pixels.begin());
}

// The circuit-image step of img-compose, with the core's result codes.
int Import_Image(TImg_File& document, const std::string& source, bool report) {
    if (!Is_Png_Path(source))
        return Import_Raw_Image(document, source, report, nullptr);
    if (!platform::File_Exists(source))
        return 4; // as for a missing raw file
    const Png_Picture picture = Qt_Part().Read_Png(source);
    if (picture.Width != Img_Width || picture.Height < Min_Height ||
        picture.Height > Img_Max_Height)
        throw Png_Error("'" + source + "' is " + Size_Text(picture.Width, picture.Height) +
                        " pixels, but a circuit image must be 288 wide and 167 to 170 high");
    if (picture.Indexed) {
        Place_Indexed(document, picture);
        platform::Show_Message(platform::Message_Kind::Information,
                               "Circuit Image succesfully loaded");
        return 0;
    }
    const Temp_Raw raw(picture.Triples);
    return Import_Raw_Image(document, raw.Path(), report, &picture.Triples);
}

// A name-image step of img-compose (`image` 0 or 1), with the core's result codes.
int Import_Name(TImg_File& document, const std::string& source, int image) {
    auto import =
        image == 0 ? &TImg_File::Import_Circuit_Name_1 : &TImg_File::Import_Circuit_Name_2;
    if (!Is_Png_Path(source))
        return (document.*import)(source);
    if (!platform::File_Exists(source))
        return 2; // as for a missing raw file
    const Png_Picture picture = Qt_Part().Read_Png(source);
    if (picture.Width != Img_Name_Width || picture.Height != Img_Name_Height)
        throw Png_Error("'" + source + "' is " + Size_Text(picture.Width, picture.Height) +
                        " pixels, but a name image must be 68 x 17");
    const Temp_Raw raw(picture.Triples);
    return (document.*import)(raw.Path());
}

int Nothing_Written(const char* option, const std::string& source) {
    Print_Err(std::string("Nothing was written: the import of --") + option + " '" + source +
              "' failed.");
    return 1;
}

// The four exports, each as PNG or raw by its destination's extension.
void Export_Image(const TImg_File& document, const std::string& path) {
    if (Is_Png_Path(path))
        Qt_Part().Write_Circuit_Image_Png(document, path);
    else
        document.Export_Circuit_Image(path);
}
void Export_Palette(const TImg_File& document, const std::string& path) {
    if (Is_Png_Path(path))
        Qt_Part().Write_Palette_Png(document.Palette, path);
    else
        document.Export_Circuit_Palette(path);
}
void Export_Name(const TImg_File& document, int image, const std::string& path) {
    if (Is_Png_Path(path))
        Qt_Part().Write_Name_Png(document.Name_Images[static_cast<std::size_t>(image)], path);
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
    } catch (const platform::EInOutError& error) {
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

int Extract_To_Folder(const Parsed_Command& command, const std::string& folder) {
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
            auto document = std::make_unique<TImg_File>();
            const int result = document->Load_IMG_File(path);
            if (result != 0) {
                progress.Clear();
                Print_Err(path + ": " + Result_Text(result));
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
            Print_Out(path + ": " + Size_Text(document->Get_Width(), document->Get_Height()) +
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

// Palette.555 as 256 words, after checking that it is exactly 512 bytes; empty when it is not
// (the reason is then on standard error, naming `destination`).
std::optional<std::array<std::uint16_t, 256>> Read_Palette_555(const std::string& destination) {
    const std::string palette = Palette_555_Path();
    const std::vector<std::uint8_t> bytes = platform::Read_File(palette, 513);
    if (bytes.size() != 512) {
        const std::int64_t size = platform::Input_File(palette).Size();
        Print_Err("Nothing was converted: '" + palette + "' is " + std::to_string(size) +
                  " bytes, but a Palette.555 must be exactly 512 bytes; '" + destination +
                  "' was not written.");
        return std::nullopt;
    }
    std::array<std::uint16_t, 256> words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return words;
}

} // namespace

int Img_Info(const Parsed_Command& command) {
    const bool several = command.Arguments.size() > 1;
    Progress progress(command.Arguments.size());
    auto info = [&](const std::string& path) {
        auto document = std::make_unique<TImg_File>();
        const int result = document->Load_IMG_File(path);
        progress.Clear();
        if (several)
            Print_Out("file: " + path);
        Print_Out("result: " + std::to_string(result));
        Print_Out("width: " + std::to_string(document->Get_Width()));
        Print_Out("height: " + std::to_string(document->Get_Height()));
        if (result != 0) {
            Print_Err(several ? path + ": " + Result_Text(result) : Result_Text(result));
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

int Img_Extract(const Parsed_Command& command) {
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

    auto document = std::make_unique<TImg_File>();
    int result = document->Load_IMG_File(command.Argument);
    if (result != 0) {
        Print_Err(Result_Text(result));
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

int Img_Compose(const Parsed_Command& command) {
    Use_Palette_File(command);
    const bool report = command.Flag("report-colours");
    auto document = std::make_unique<TImg_File>();
    Init_Composer_Header(*document);

    // The imports in the window's order: each completes the header words the next relies on.
    const char* const steps[] = {"image", "name1", "name2"};
    for (int step = 0; step < 3; ++step) {
        const std::string& source = command.Required(steps[step]);
        int result = 0;
        try {
            result = step == 0 ? Import_Image(*document, source, report)
                               : Import_Name(*document, source, step - 1);
        } catch (const Png_Error& error) {
            Print_Err(platform::Error_Display_Text(error.what()));
            return Nothing_Written(steps[step], source);
        }
        if (result != 0) {
            Print_Err(Result_Text(result));
            return Nothing_Written(steps[step], source);
        }
    }
    document->Save_IMG_File(command.Required("output"));
    return 0;
}

// The core ignores a palette source of the wrong size without a word; here the size is judged
// first, so that a batch learns that nothing was converted.
int Palette_Create(const Parsed_Command& command) {
    Use_Palette_File(command);
    const std::string& source = command.Argument;
    if (Is_Png_Path(source)) {
        const Png_Picture picture = Qt_Part().Read_Png(source);
        if (picture.Width != 16 || picture.Height != 16) {
            Print_Err("Nothing was converted: '" + source + "' is " +
                      Size_Text(picture.Width, picture.Height) +
                      " pixels, but a palette picture must be 16 x 16 (entry i at column i % 16, "
                      "row i / 16); '" +
                      Palette_555_Path() + "' was not written.");
            return 1;
        }
        const Temp_Raw raw(picture.Triples);
        Create_Palette_555(raw.Path());
        return 0;
    }
    std::int64_t size = platform::Input_File(source).Size();
    if (size != 768) {
        Print_Err("Nothing was converted: '" + source + "' is " + std::to_string(size) +
                  " bytes, but a raw palette must be exactly 768 bytes; '" + Palette_555_Path() +
                  "' was not written.");
        return 1;
    }
    Create_Palette_555(source);
    return 0;
}

int Palette_Extract(const Parsed_Command& command) {
    Use_Palette_File(command);
    const std::string& destination = command.Argument;
    const auto words = Read_Palette_555(destination);
    if (!words)
        return 1;
    if (Is_Png_Path(destination))
        Qt_Part().Write_Palette_Png(*words, destination);
    else
        Extract_Palette_555(destination);
    return 0;
}

int Preview(const Parsed_Command& command) {
    int scale = 2;
    if (const std::string* text = command.Option("scale"))
        scale = Spin_Value("scale", *text, 1, 16);
    auto document = std::make_unique<TImg_File>();
    const int result = document->Load_IMG_File(command.Argument);
    if (result != 0) {
        Print_Err(Result_Text(result));
        return 1;
    }
    if (!Qt_Part().Write_Preview(*document, scale, command.Required("output")))
        Print_Err(No_Font);
    return 0;
}

int Palette_Show(const Parsed_Command& command) {
    Use_Palette_File(command);
    const std::string& destination = command.Required("output");
    const auto words = Read_Palette_555(destination);
    if (!words)
        return 1;
    if (!Qt_Part().Write_Palette_Picture(*words, "Palette.555: " + Palette_555_Path(), destination))
        Print_Err(No_Font);
    return 0;
}

} // namespace cli
