// Any bytes read as each image editor's palette (.gpl, .act, .pal), with the file's size at the
// open equal to what arrived and not; what is accepted is written in the same format and read
// back, and the first 768 bytes, as a raw palette, go through every format and back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "colour/EditorPalettes.h"
#include "colour/PaletteFile.h"
#include "platform/Errors.h"

namespace {

using colour::EditorPalette;

constexpr EditorPalette Formats[] = {EditorPalette::Gpl, EditorPalette::Act, EditorPalette::Pal};

// What a read gave: a whole raw palette, or a refusal with its reason.
struct Read {
    std::vector<std::uint8_t> raw;
    bool refused = false;
};

// A read either gives a whole raw palette, or refuses with a reason that names no file.
Read checkedRead(EditorPalette format, std::span<const std::uint8_t> bytes, std::int64_t fileSize) {
    try {
        Read read{colour::readEditorPalette(format, bytes, fileSize), false};
        FUZZ_CHECK(read.raw.size() == colour::RawPaletteBytes);
        return read;
    } catch (const platform::BadContent& refusal) {
        FUZZ_CHECK(refusal.file().empty() && !refusal.found().empty());
        return {{}, true};
    }
}

bool accepted(const Read& read) {
    return !read.refused;
}

// Written in `format` and read back: the same 768 bytes.
void checkRoundTrip(EditorPalette format, const std::vector<std::uint8_t>& raw) {
    const std::vector<std::uint8_t> file = colour::editorPaletteBytes(format, raw);
    FUZZ_CHECK(!file.empty() && file.size() <= colour::LargestEditorPaletteBytes);
    const Read back = checkedRead(format, file, static_cast<std::int64_t>(file.size()));
    FUZZ_CHECK(accepted(back) && back.raw == raw);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto length = static_cast<std::int64_t>(size);
    for (const EditorPalette format : Formats) {
        const Read read = checkedRead(format, bytes, length);
        // A file whose size at the open is not what arrived (it changed while it was read, or
        // is longer than the reader takes) is never taken for a palette.
        for (const std::int64_t fileSize :
             {length - 1, length + 1, std::int64_t{0}, length + 64 * 1024,
              std::numeric_limits<std::int64_t>::max()}) {
            if (fileSize != length)
                FUZZ_CHECK(!accepted(checkedRead(format, bytes, fileSize)));
        }
        if (format == EditorPalette::Act) {
            const bool counted =
                size == colour::RawPaletteBytes + 4 && data[768] == 1 && data[769] == 0;
            FUZZ_CHECK(accepted(read) == (size == colour::RawPaletteBytes || counted));
            if (accepted(read))
                FUZZ_CHECK(std::equal(read.raw.begin(), read.raw.end(), data));
        } else if (size > colour::LargestEditorPaletteBytes) {
            FUZZ_CHECK(!accepted(read));
        }
        if (!accepted(read))
            continue;
        checkRoundTrip(format, read.raw);
        // Blank lines up to the largest file a reader takes change nothing; one byte more is
        // refused. On an eighth of the inputs only: 64 KiB of lines is slow to read.
        if (format != EditorPalette::Act && size % 8 == 0) {
            std::vector<std::uint8_t> padded(bytes.begin(), bytes.end());
            padded.resize(colour::LargestEditorPaletteBytes, '\n');
            const Read largest =
                checkedRead(format, padded, static_cast<std::int64_t>(padded.size()));
            FUZZ_CHECK(accepted(largest) && largest.raw == read.raw);
            padded.push_back('\n');
            FUZZ_CHECK(
                !accepted(checkedRead(format, padded, static_cast<std::int64_t>(padded.size()))));
        }
    }

    // Only a raw palette of 768 bytes is written; it comes back byte for byte from each format.
    if (size >= colour::RawPaletteBytes) {
        const std::vector<std::uint8_t> raw(data, data + colour::RawPaletteBytes);
        for (const EditorPalette format : Formats)
            checkRoundTrip(format, raw);
    }
    if (size != colour::RawPaletteBytes) {
        for (const EditorPalette format : Formats)
            FUZZ_CHECK(colour::editorPaletteBytes(format, bytes).empty());
    }
    return 0;
}
