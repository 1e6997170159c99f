/*
 * Converts between a raw palette of 768 bytes and three palette formats of image editors, all in
 * memory. The path's ending picks the format; one function builds a file's bytes, and another
 * checks the size and passes the bytes to that format's reader. The two text readers split the
 * bytes into lines and append three bytes per colour, so file order becomes entry order. Input
 * that breaks a format's rules ends in a BadContent exception, and nothing is kept between calls.
 */
#include "colour/EditorPalettes.h"

#include <algorithm>
#include <cctype>

#include "colour/PaletteFile.h"
#include "platform/Errors.h"

namespace colour {

namespace {

// 772 bytes: the 768 of the triples, two for the count and two more that readAct leaves out.
constexpr std::size_t ActCountedBytes = RawPaletteBytes + 4;

std::string lowerTail(const std::string& path, std::size_t length) {
    // Keeps the subtraction below from wrapping round on a short path.
    if (path.size() < length)
        return {};
    std::string tail = path.substr(path.size() - length);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail;
}

void appendText(std::vector<std::uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

// The lines of a text file, without their line ends ("\n" or "\r\n").
std::vector<std::string> linesOf(std::span<const std::uint8_t> bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (std::uint8_t byte : bytes) {
        if (byte == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(byte));
        }
    }
    // A last line without a line end still counts, but nothing is added after a final "\n". Such a
    // line may keep its "\r", which the readers trim off.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Reads a whole number of at most three digits from `at`; false when there is none or it is
// larger than 255.
bool readLevel(const std::string& line, std::size_t& at, std::uint8_t& level) {
    while (at < line.size() && isBlank(line[at]))
        ++at;
    int value = 0;
    std::size_t digits = 0;
    // The limit on digits keeps value at 9999 or less, so a long run of digits cannot overflow it.
    // Digits left over make readColourLine refuse the line, as no blank follows the number.
    while (at < line.size() && line[at] >= '0' && line[at] <= '9' && digits < 4) {
        value = value * 10 + (line[at] - '0');
        ++at;
        ++digits;
    }
    if (digits == 0 || value > 255)
        return false;
    level = static_cast<std::uint8_t>(value);
    return true;
}

// "R G B", then blanks and (when `named`) anything as the colour's name.
bool readColourLine(const std::string& line, bool named, std::vector<std::uint8_t>& raw) {
    std::size_t at = 0;
    std::uint8_t rgb[3];
    for (std::uint8_t& level : rgb) {
        if (!readLevel(line, at, level))
            return false;
        // Each level must end at a blank or at the end of the line, so "12,34,56" is refused at
        // its first comma.
        if (at < line.size() && !isBlank(line[at]))
            return false;
    }
    if (!named && !trimmed(line.substr(at)).empty())
        return false;
    // Appended only once the whole line has passed, so a refused line leaves raw as it was.
    raw.insert(raw.end(), rgb, rgb + 3);
    return true;
}

std::string lineText(std::size_t index) {
    return "line " + std::to_string(index + 1);
}

[[noreturn]] void refuse(const std::string& found, const std::string& expected = {}) {
    throw platform::BadContent({}, found, expected);
}

[[noreturn]] void refuseCount(std::size_t count) {
    refuse("holds " + std::to_string(count) + (count == 1 ? " colour" : " colours"),
           "a palette here must have exactly 256");
}

std::vector<std::uint8_t> readGpl(std::span<const std::uint8_t> bytes) {
    const std::vector<std::string> lines = linesOf(bytes);
    if (lines.empty() || trimmed(lines[0]) != "GIMP Palette")
        refuse("is not a GIMP palette: its first line is not \"GIMP Palette\"");
    std::vector<std::uint8_t> raw;
    std::size_t colours = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string line = trimmed(lines[i]);
        if (line.empty() || line[0] == '#')
            continue;
        // These headers are skipped only before the first colour; further down, such a line is
        // refused as not being a colour.
        if (colours == 0 && (line.rfind("Name:", 0) == 0 || line.rfind("Columns:", 0) == 0))
            continue;
        if (!readColourLine(line, true, raw))
            refuse("is not a GIMP palette: " + lineText(i) +
                   " is not a colour (\"R G B\" from 0 to 255, then a name)");
        ++colours;
    }
    // Counted to the end before judging, so that the message gives the full number, such as 300,
    // and not just the first one too many.
    if (colours != PaletteEntries)
        refuseCount(colours);
    return raw;
}

std::vector<std::uint8_t> readPal(std::span<const std::uint8_t> bytes) {
    const std::vector<std::string> lines = linesOf(bytes);
    if (lines.size() < 3 || trimmed(lines[0]) != "JASC-PAL" || trimmed(lines[1]) != "0100")
        refuse("is not a JASC palette: it does not start with \"JASC-PAL\" and \"0100\"");
    const std::string count = trimmed(lines[2]);
    // This check must precede std::stoul, which throws its own exceptions for text without digits
    // or a number too large. Six digits fit in an unsigned long.
    if (count.empty() || count.size() > 6 ||
        !std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; }))
        refuse("is not a JASC palette: line 3 is not its number of colours");
    if (std::stoul(count) != PaletteEntries)
        refuseCount(std::stoul(count));
    std::vector<std::uint8_t> raw;
    std::size_t colours = 0;
    for (std::size_t i = 3; i < lines.size(); ++i) {
        if (trimmed(lines[i]).empty())
            continue;
        // The count is tested first, so a 257th colour line is refused by its line number and raw
        // never grows past 768 bytes.
        if (colours == PaletteEntries || !readColourLine(trimmed(lines[i]), false, raw))
            refuse("is not a JASC palette: " + lineText(i) +
                   " is not a colour (\"R G B\" from 0 to 255)");
        ++colours;
    }
    if (colours != PaletteEntries)
        refuse("is not a JASC palette: it says 256 colours but holds " + std::to_string(colours));
    return raw;
}

[[noreturn]] void refuseActSize(std::int64_t size) {
    refuse("is " + std::to_string(size) + " bytes", "an Adobe colour table is 768 or 772 bytes");
}

std::vector<std::uint8_t> readAct(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != RawPaletteBytes && bytes.size() != ActCountedBytes)
        refuseActSize(static_cast<std::int64_t>(bytes.size()));
    if (bytes.size() == ActCountedBytes) {
        // The high byte comes first: bytes 1 and 0 give 1 * 256 + 0 = 256. The size test above
        // guarantees that both bytes exist.
        const std::size_t count = (std::size_t{bytes[768]} << 8) | bytes[769];
        if (count != PaletteEntries)
            refuseCount(count);
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + RawPaletteBytes);
}

} // namespace

std::optional<EditorPalette> editorPaletteOf(const std::string& path) {
    const std::string tail = lowerTail(path, 4);
    if (tail == ".gpl")
        return EditorPalette::Gpl;
    if (tail == ".act")
        return EditorPalette::Act;
    if (tail == ".pal")
        return EditorPalette::Pal;
    return std::nullopt;
}

std::vector<std::uint8_t> editorPaletteBytes(EditorPalette format,
                                             std::span<const std::uint8_t> raw) {
    std::vector<std::uint8_t> out;
    if (raw.size() != RawPaletteBytes)
        return out;
    // Written as the bare 768 bytes, a size that readAct takes as 256 colours without looking for
    // a count.
    if (format == EditorPalette::Act)
        return std::vector<std::uint8_t>(raw.begin(), raw.end());
    const bool gimp = format == EditorPalette::Gpl;
    // Both preambles pass this code's own readers: readGpl skips the "Name:", "Columns:" and "#"
    // lines, and readPal needs the 256 on the third line.
    appendText(out, gimp ? "GIMP Palette\nName: Palette.555\nColumns: 16\n"
                           "# Entry i of the palette is colour i, from 0\n"
                         : "JASC-PAL\r\n0100\r\n256\r\n");
    // Entry i takes the three bytes from 3 * i, so entry 2 is raw[6], raw[7] and raw[8]. The size
    // test above keeps the last index at 767.
    for (std::size_t i = 0; i < PaletteEntries; ++i) {
        std::string line = std::to_string(raw[3 * i]) + " " + std::to_string(raw[3 * i + 1]) + " " +
                           std::to_string(raw[3 * i + 2]);
        line += gimp ? "\tEntry " + std::to_string(i) + "\n" : "\r\n";
        appendText(out, line);
    }
    return out;
}

std::vector<std::uint8_t> readEditorPalette(EditorPalette format,
                                            std::span<const std::uint8_t> bytes,
                                            std::int64_t fileSize) {
    // The size at the open first: a file too large is read only in part.
    const auto arrived = static_cast<std::int64_t>(bytes.size());
    const auto largest = static_cast<std::int64_t>(LargestEditorPaletteBytes);
    // Judged by the size at opening, so an oversized file is refused for its size and not as one
    // that changed while being read.
    if (format == EditorPalette::Act && fileSize != static_cast<std::int64_t>(RawPaletteBytes) &&
        fileSize != static_cast<std::int64_t>(ActCountedBytes))
        refuseActSize(fileSize);
    // Either number over 65,536 is enough, and the larger one is reported. This also bounds the
    // work of the text readers.
    if (format != EditorPalette::Act && (fileSize > largest || arrived > largest))
        refuse("is " + std::to_string(std::max(fileSize, arrived)) +
               " bytes, more than a palette of text needs");
    // Comes after the size limits because a partly read large file would also differ here, and the
    // message would mislead.
    if (fileSize != arrived)
        refuse("changed while it was read (" + std::to_string(fileSize) + " bytes when opened, " +
               std::to_string(arrived) + " read)");
    if (format == EditorPalette::Act)
        return readAct(bytes);
    return format == EditorPalette::Gpl ? readGpl(bytes) : readPal(bytes);
}

} // namespace colour
