/*
 * Turns a track record into the bytes of the list file and back. Encoding works on an unmasked
 * image, in which later writes win over earlier ones, and masks it in one final pass; decoding
 * unmasks a private copy before any field is read. The layout is the same as in CircuitsBin.cpp,
 * so a change to offsets, marker or key in only one of them would make the two disagree about the
 * same file.
 */
#include "tracklist/TrackList.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "platform/FileSystem.h"

namespace tracklist {

namespace {

// Field offsets in the file, and where the reader stops each text.
constexpr std::size_t FileNameOffset = 4;
constexpr std::size_t FileNameStop = 12;
constexpr std::size_t MenuNameOffset = 24;
// The menu name has room for 10 characters, bytes 24 to 33, when read; the writer itself does not
// cut a longer one.
constexpr std::size_t MenuNameStop = 34;
constexpr std::size_t Tga1Offset = 88;
constexpr std::size_t Tga2Offset = 101;
constexpr std::size_t Tga3Offset = 114;
constexpr std::size_t Tga3Stop = 128;
constexpr std::size_t MarkerOffset = 128; // always 3
constexpr std::size_t Id1Offset = 129;
constexpr std::size_t Id2Offset = 130;
constexpr std::size_t LengthOffset = 132;
constexpr std::size_t LapsOffset = 136;
constexpr std::size_t LevelOffset = 137;

constexpr std::uint8_t Marker = 3;
constexpr std::uint8_t XorKey = 0x50;
constexpr std::size_t PlainPrefix = 4; // the track count is stored without the XOR

constexpr std::size_t FileSize = static_cast<std::size_t>(TrackListSize);

char asciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Copies the text's characters and one zero byte; a text that would run past the end of the
// image is cut there rather than written past it.
void putText(std::string& image, std::size_t offset, const std::string& text) {
    // The loop runs one step past the text to add its zero, so an empty text still writes one
    // byte. The second test keeps the index inside the image.
    for (std::size_t i = 0; i <= text.size() && offset + i < image.size(); ++i)
        image[offset + i] = i < text.size() ? text[i] : '\0';
}

std::string getText(const std::array<std::uint8_t, FileSize>& image, std::size_t offset,
                    std::size_t stop) {
    std::string text;
    for (std::size_t i = offset; i < stop && image[i] != 0; ++i)
        text += static_cast<char>(image[i]);
    return text;
}

} // namespace

std::string normalizeFileName(const std::string& text) {
    // Cutting before changing case keeps the stored name within bytes 4 to 11; its zero then lands
    // at 12 at the latest.
    std::string name = text.substr(0, 8);
    for (std::size_t i = 0; i < name.size(); ++i)
        name[i] = i == 0 ? asciiUpper(name[i]) : asciiLower(name[i]);
    return name;
}

TgaNames deriveTgaNames(const std::string& text) {
    std::string prefix = text.substr(0, 6);
    return {"sm_" + prefix + ".tga", "sk_" + prefix + ".tga", "sk_" + prefix + "_2.tga"};
}

std::string encodeTrackList(const TrackRecord& record) {
    std::string image(FileSize, '\0');
    // Already masked by hand: 0x51 ^ 0x50 is 1 and 0x50 ^ 0x50 is 0, which gives the plain track
    // count after the final pass.
    image[0] = 0x51;
    image[1] = 0x50;
    image[2] = 0x50;
    image[3] = 0x50;

    // In this order: a later text overwrites the end of an earlier one where they meet.
    putText(image, FileNameOffset, normalizeFileName(record.fileName));
    putText(image, MenuNameOffset, record.menuName);
    putText(image, Tga1Offset, record.tga1);
    putText(image, Tga2Offset, record.tga2);
    // A name such as "sk_Silver_2.tga" has 15 characters and reaches byte 128, so its last
    // character gives way to the marker and reading returns the first 14.
    putText(image, Tga3Offset, record.tga3);

    // After the texts, so that these replace whatever a long tga3 left here.
    image[MarkerOffset] = static_cast<char>(Marker);
    image[Id1Offset] = static_cast<char>(record.id1);
    image[Id2Offset] = static_cast<char>(record.id2);
    // Written out although the image began as zeros, since a long text may have reached this byte.
    image[Id2Offset + 1] = '\0';
    image[LengthOffset] = static_cast<char>(record.length & 0xFF);
    image[LengthOffset + 1] = static_cast<char>(record.length >> 8);
    image[LengthOffset + 2] = '\0';
    image[LengthOffset + 3] = '\0';
    image[LapsOffset] = static_cast<char>(record.laps);
    image[LevelOffset] = static_cast<char>(record.level);

    // This must stay the last step, because every write above uses unmasked values. Unused zero
    // bytes end up in the file as 0x50.
    for (char& c : image)
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ XorKey);
    return image;
}

void writeTrackList(const std::string& path, const TrackRecord& record) {
    // The image is complete in memory before the file is touched.
    std::string image = encodeTrackList(record);
    platform::replaceFile(path, std::vector<std::uint8_t>(image.begin(), image.end()));
}

std::optional<TrackListContent> decodeTrackList(std::span<const std::uint8_t> bytes) {
    // Both the length and the count must fit: a list of two tracks starts with 2 and is refused
    // like a short one.
    if (bytes.size() < FileSize || bytes[0] != 1 || bytes[1] != 0 || bytes[2] != 0 || bytes[3] != 0)
        return std::nullopt;
    std::array<std::uint8_t, FileSize> image{};
    std::copy_n(bytes.begin(), FileSize, image.begin());
    // Starts at byte 4, since the count is stored plainly. The input span is read-only, which is
    // why the work is done on a copy.
    for (std::size_t i = PlainPrefix; i < FileSize; ++i)
        image[i] ^= XorKey;

    TrackListContent outcome;
    outcome.fileName = getText(image, FileNameOffset, FileNameStop);
    outcome.menuName = getText(image, MenuNameOffset, MenuNameStop);
    outcome.tga1 = getText(image, Tga1Offset, Tga2Offset);
    outcome.tga2 = getText(image, Tga2Offset, Tga3Offset);
    outcome.tga3 = getText(image, Tga3Offset, Tga3Stop);

    std::uint8_t id1 = image[Id1Offset];
    // An id1 of 0 or 4 leaves numberFields empty while the texts are still returned, so callers
    // must test it before use.
    if (image[MarkerOffset] == Marker && id1 >= 1 && id1 <= 3) {
        TrackListContent::Numbers numbers{};
        numbers.id1 = id1;
        numbers.id2 = image[Id2Offset];
        // The high byte is shifted up and joined to the low one: E8 03 gives 1000. The two bytes
        // after them are not looked at.
        numbers.length =
            static_cast<std::uint16_t>(image[LengthOffset] | (image[LengthOffset + 1] << 8));
        numbers.laps = image[LapsOffset];
        numbers.level = image[LevelOffset];
        outcome.numberFields = numbers;
    }
    return outcome;
}

std::optional<TrackListContent> readTrackList(const std::string& path) {
    // Only the first 4,484 bytes of a longer file are used.
    return decodeTrackList(platform::readFile(path, FileSize).bytes);
}

} // namespace tracklist
