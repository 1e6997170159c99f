// The PNG codec on libspng, a library made for PNG (the contract is in Png.h): no Qt, no display.
// It hands over what the file holds as it is (the stored palette indices, the colour table with
// exactly the entries the file has, the transparency chunk), checks the CRC of every chunk it
// reads and the checksum of the compressed image data. Whether an index lies past the colour
// table is judged here: the library gives the stored indices and leaves that to its caller.
#include "pictures/Png.h"

#include <spng.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/Errors.h"

namespace pictures {

namespace {

constexpr std::array<std::uint8_t, 8> Signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// What an ancillary chunk may hold once inflated (texts, a colour profile): far more than any
// picture of these kinds carries, and a bound on what a crafted file can make the decoder keep.
constexpr std::size_t AncillaryCacheLimit = 16 * 1024 * 1024;

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

Context newContext(int flags) {
    Context context(spng_ctx_new(flags));
    if (!context)
        throw std::bad_alloc();
    return context;
}

// The reason a decode failed, in words, for the commonest faults; the library's own text
// otherwise.
std::string failureReason(int error) {
    switch (error) {
    case SPNG_ECHUNK_CRC:
        return "a chunk is damaged: its checksum does not match its bytes";
    case SPNG_EIDAT_TOO_SHORT:
        return "its image data is cut short";
    case SPNG_EOF:
    case SPNG_IO_EOF:
        return "it ends before its last chunk";
    case SPNG_EZLIB:
    case SPNG_EIDAT_STREAM:
    case SPNG_EFILTER:
        return "its image data is damaged";
    case SPNG_ENOPLTE:
        return "it is indexed but holds no colour table";
    case SPNG_EMEM:
    case SPNG_ECHUNK_LIMITS:
        return "it needs more memory than a picture may take";
    default:
        return spng_strerror(error);
    }
}

// A sample of a decoded row in the file's own form (libspng's SPNG_FMT_PNG): 1, 2 and 4 bits
// packed from the high bit down, 8 bits a byte, 16 bits in the machine's byte order.
class StoredRow {
public:
    StoredRow(const std::uint8_t* bytes, int bitDepth, int channels)
        : m_bytes(bytes), m_bitDepth(bitDepth), m_channels(channels) {}

    unsigned sample(std::size_t x, int channel) const {
        const std::size_t at =
            x * static_cast<std::size_t>(m_channels) + static_cast<std::size_t>(channel);
        if (m_bitDepth == 16) {
            std::uint16_t value;
            std::memcpy(&value, m_bytes + 2 * at, 2);
            return value;
        }
        if (m_bitDepth == 8)
            return m_bytes[at];
        // Only grey and indexed pictures, one sample a pixel, have fewer bits.
        const std::size_t bit = at * static_cast<std::size_t>(m_bitDepth);
        const unsigned shift = 8 - static_cast<unsigned>(m_bitDepth) - bit % 8;
        return (m_bytes[bit / 8] >> shift) & ((1u << m_bitDepth) - 1);
    }

private:
    const std::uint8_t* m_bytes;
    int m_bitDepth;
    int m_channels;
};

// A sample of `bitDepth` bits scaled to 8: 1, 2 and 4 bits spread over 0..255 (a 2-bit 1 is 85),
// 16 bits rounded to the nearest (v * 255 / 65535).
std::uint8_t to8Bits(unsigned value, int bitDepth) {
    if (bitDepth == 16)
        return static_cast<std::uint8_t>((value * 255u + 32767u) / 65535u);
    return static_cast<std::uint8_t>(value * 255u / ((1u << bitDepth) - 1));
}

int channelsOf(int colourType) {
    switch (colourType) {
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
        return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR:
        return 3;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
        return 4;
    default:
        return 1;
    }
}

// Output gathered by libspng's write callback. The callback must not throw through the C
// library: a failure is kept and thrown again once the library has returned.
struct EncodedBytes {
    std::vector<std::uint8_t> bytes;
    std::exception_ptr failure;
};

int appendEncoded(spng_ctx*, void* user, void* data, std::size_t length) {
    auto* out = static_cast<EncodedBytes*>(user);
    try {
        const auto* begin = static_cast<const std::uint8_t*>(data);
        out->bytes.insert(out->bytes.end(), begin, begin + length);
    } catch (...) {
        out->failure = std::current_exception();
        return SPNG_IO_ERROR;
    }
    return 0;
}

std::string sizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// Width x height as a count, refusing a picture without pixels.
std::size_t pixelCount(int width, int height) {
    if (width < 1 || height < 1)
        throw std::runtime_error("a picture of " + sizeText(width, height) +
                                 " pixels holds nothing");
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

std::vector<std::uint8_t> encode(int width, int height, std::uint8_t colourType, spng_plte* table,
                                 std::span<const std::uint8_t> image) {
    EncodedBytes out;
    Context context = newContext(SPNG_CTX_ENCODER);
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    header.bit_depth = 8;
    header.color_type = colourType;
    int error = spng_set_png_stream(context.get(), appendEncoded, &out);
    if (!error)
        error = spng_set_ihdr(context.get(), &header);
    if (!error && table)
        error = spng_set_plte(context.get(), table);
    if (!error)
        error = spng_encode_image(context.get(), image.data(), image.size(), SPNG_FMT_PNG,
                                  SPNG_ENCODE_FINALIZE);
    if (out.failure)
        std::rethrow_exception(out.failure);
    if (error)
        throw std::runtime_error(std::string("the PNG library failed: ") + spng_strerror(error));
    return std::move(out.bytes);
}

std::uint32_t bigEndian32(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The CRC-32 that ends every PNG chunk, over its type and data.
std::uint32_t chunkCrc(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// What a colour table longer than its bit depth can index needs (withIndexableTable).
struct IndexableTable {
    std::optional<std::vector<std::uint8_t>> copy; // the file with the table cut, when it is one
    bool damaged = false;                          // such a table whose CRC is wrong
};

// Kept: an indexed PNG whose colour table has more entries than its bit depth can index (at most
// 256) was always read, its table taken as its first 2^depth entries: the others can never be a
// pixel's. The library refuses such a table, so it is given a copy of the file whose PLTE holds
// those entries alone. Nothing when the file holds no such table before its image data; such a
// table whose CRC is wrong is said to be damaged (the library would only see its length).
IndexableTable withIndexableTable(std::span<const std::uint8_t> bytes) {
    // The signature (8), IHDR's length and type (8), width and height (8), bit depth, colour type.
    constexpr std::size_t BitDepthAt = 24;
    constexpr std::size_t ColourTypeAt = 25;
    const std::size_t count = bytes.size();
    if (count <= ColourTypeAt || bytes[ColourTypeAt] != SPNG_COLOR_TYPE_INDEXED)
        return {};
    const int bitDepth = bytes[BitDepthAt];
    if (bitDepth != 1 && bitDepth != 2 && bitDepth != 4)
        return {}; // 8 bits index every table a PNG may hold
    const std::size_t indexable = std::size_t{1} << bitDepth;
    const std::uint8_t* const data = bytes.data();
    std::size_t at = Signature.size();
    while (count - at >= 12) {
        const std::uint32_t length = bigEndian32(data + at);
        if (length > count - at - 12)
            return {}; // a chunk that runs past the end
        const std::uint8_t* const type = data + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0)
            return {};
        const std::size_t next = at + 12 + length;
        if (std::memcmp(type, "PLTE", 4) != 0) {
            at = next;
            continue;
        }
        if (length % 3 != 0 || length / 3 <= indexable || length / 3 > 256)
            return {};
        if (bigEndian32(data + at + 8 + length) != chunkCrc(type, 4 + length))
            return {std::nullopt, true};
        std::vector<std::uint8_t> copy(data, data + at);
        copy.reserve(count);
        appendBigEndian32(copy, static_cast<std::uint32_t>(3 * indexable));
        copy.insert(copy.end(), type, type + 4 + 3 * indexable);
        appendBigEndian32(copy, chunkCrc(copy.data() + at + 4, 4 + 3 * indexable));
        copy.insert(copy.end(), data + next, data + count);
        return {std::move(copy), false};
    }
    return {};
}

} // namespace

PngPicture decodePng(std::span<const std::uint8_t> file, const PngSize& accepted,
                     const std::string& name) {
    auto unreadable = [&](const std::string& reason) {
        return platform::BadContent(name, "is not a PNG image that can be read (" + reason + ")");
    };
    if (file.size() < Signature.size() ||
        !std::equal(Signature.begin(), Signature.end(), file.begin()))
        throw unreadable("it does not start as a PNG does");
    const IndexableTable indexableTable = withIndexableTable(file);
    if (indexableTable.damaged)
        throw unreadable(failureReason(SPNG_ECHUNK_CRC));
    const std::span<const std::uint8_t> bytes =
        indexableTable.copy ? std::span<const std::uint8_t>(*indexableTable.copy) : file;

    Context context = newContext(0);
    spng_ctx* png = context.get();
    // A critical chunk (header, colour table, image data, end) with a wrong CRC refuses the file;
    // a damaged ancillary one (a text, a colour space) is left out, as it changes no pixel.
    int error = spng_set_crc_action(png, SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    // No chunk is longer than the file that holds it.
    if (!error)
        error = spng_set_chunk_limits(png, bytes.size(), AncillaryCacheLimit);
    if (!error)
        error = spng_set_png_buffer(png, bytes.data(), bytes.size());
    if (error)
        throw unreadable(failureReason(error));

    // The header and the chunks up to the image data (the colour table, the transparency): a
    // picture of the wrong size is refused before its pixels take memory, and the size is
    // judged only once the header's CRC is found right.
    spng_ihdr header{};
    if (spng_get_ihdr(png, &header) != 0)
        throw unreadable("its header cannot be read");
    error = spng_decode_chunks(png);
    if (error)
        throw unreadable(failureReason(error));
    // The library refuses a width or height past 2^31 - 1, so both fit.
    const int width = static_cast<int>(header.width);
    const int height = static_cast<int>(header.height);
    if (!accepted.accepts(width, height))
        throw platform::BadContent(name, "is " + sizeText(width, height) + " pixels",
                                   accepted.rule);

    std::size_t storedSize = 0;
    error = spng_decoded_image_size(png, SPNG_FMT_PNG, &storedSize);
    if (error)
        throw unreadable(failureReason(error));
    std::vector<std::uint8_t> stored(storedSize);
    error = spng_decode_image(png, stored.data(), stored.size(), SPNG_FMT_PNG, 0);
    // The chunks after the image data, up to the end: their CRCs are checked too.
    if (!error)
        error = spng_decode_chunks(png);
    if (error)
        throw unreadable(failureReason(error));

    const int bitDepth = header.bit_depth;
    const int colourType = header.color_type;
    const int channels = channelsOf(colourType);
    const std::size_t rowBytes = stored.size() / static_cast<std::size_t>(height);

    // The transparency chunk, as the file holds it (a damaged or misplaced one was left out).
    spng_trns transparency{};
    const bool hasTransparency = spng_get_trns(png, &transparency) == 0;

    PngPicture picture;
    picture.width = width;
    picture.height = height;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    picture.triples.resize(3 * pixels);
    std::uint8_t* triple = picture.triples.data();

    if (colourType == SPNG_COLOR_TYPE_INDEXED) {
        spng_plte table{};
        error = spng_get_plte(png, &table);
        if (error)
            throw unreadable(failureReason(error));
        const unsigned colours = table.n_entries;
        std::array<std::uint8_t, 256> alpha;
        alpha.fill(255);
        if (hasTransparency)
            std::copy_n(transparency.type3_alpha,
                        std::min<std::size_t>(transparency.n_type3_entries, colours),
                        alpha.begin());
        picture.indexed = true;
        for (unsigned i = 0; i < colours; ++i) {
            const spng_plte_entry& entry = table.entries[i];
            picture.palette.push_back(colour::rgbToColor555(entry.red, entry.green, entry.blue));
        }
        picture.indices.resize(pixels);
        std::uint8_t* indexOut = picture.indices.data();
        for (int y = 0; y < height; ++y) {
            const StoredRow row(stored.data() + static_cast<std::size_t>(y) * rowBytes, bitDepth,
                                1);
            for (int x = 0; x < width; ++x) {
                const unsigned index = row.sample(static_cast<std::size_t>(x), 0);
                if (index >= colours)
                    throw platform::BadContent(
                        name, "has a pixel at (" + std::to_string(x) + ", " + std::to_string(y) +
                                  ") whose index " + std::to_string(index) + " lies past its " +
                                  std::to_string(colours) + "-colour palette");
                const spng_plte_entry& entry = table.entries[index];
                *indexOut++ = static_cast<std::uint8_t>(index);
                *triple++ = entry.red;
                *triple++ = entry.green;
                *triple++ = entry.blue;
                picture.notOpaque += alpha[index] < 255 ? 1 : 0;
            }
        }
        return picture;
    }

    const bool grey =
        colourType == SPNG_COLOR_TYPE_GRAYSCALE || colourType == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA;
    const bool alphaChannel = colourType == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                              colourType == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    for (int y = 0; y < height; ++y) {
        const StoredRow row(stored.data() + static_cast<std::size_t>(y) * rowBytes, bitDepth,
                            channels);
        for (int x = 0; x < width; ++x) {
            const auto at = static_cast<std::size_t>(x);
            const unsigned red = row.sample(at, 0);
            const unsigned green = grey ? red : row.sample(at, 1);
            const unsigned blue = grey ? red : row.sample(at, 2);
            *triple++ = to8Bits(red, bitDepth);
            *triple++ = to8Bits(green, bitDepth);
            *triple++ = to8Bits(blue, bitDepth);
            bool opaque = true;
            if (alphaChannel) {
                opaque = to8Bits(row.sample(at, channels - 1), bitDepth) == 255;
            } else if (hasTransparency) {
                // The one colour that is transparent, compared sample by sample at the file's
                // own depth (a value past that depth matches no pixel).
                opaque = grey ? red != transparency.gray
                              : (red != transparency.red || green != transparency.green ||
                                 blue != transparency.blue);
            }
            picture.notOpaque += opaque ? 0 : 1;
        }
    }
    return picture;
}

std::vector<std::uint8_t> encodeIndexedPng(int width, int height,
                                           std::span<const std::uint8_t> indices,
                                           std::span<const colour::RgbTriple> table) {
    const std::size_t pixels = pixelCount(width, height);
    if (indices.size() != pixels)
        throw std::runtime_error(std::to_string(indices.size()) + " indices for a picture of " +
                                 sizeText(width, height) + " pixels");
    if (table.empty() || table.size() > 256)
        throw std::runtime_error("a colour table of " + std::to_string(table.size()) +
                                 " entries, where a PNG holds 1 to 256");
    const auto past = std::find_if(indices.begin(), indices.end(),
                                   [&](std::uint8_t index) { return index >= table.size(); });
    if (past != indices.end()) {
        const auto at = static_cast<std::size_t>(past - indices.begin());
        const auto columns = static_cast<std::size_t>(width);
        throw std::runtime_error("the pixel at (" + std::to_string(at % columns) + ", " +
                                 std::to_string(at / columns) + ") has the index " +
                                 std::to_string(*past) + ", past the " +
                                 std::to_string(table.size()) + "-colour table");
    }
    spng_plte plte{};
    plte.n_entries = static_cast<std::uint32_t>(table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
        plte.entries[i] = {table[i].red, table[i].green, table[i].blue, 255};
    return encode(width, height, SPNG_COLOR_TYPE_INDEXED, &plte, indices);
}

std::vector<std::uint8_t> encodeRgbPng(int width, int height,
                                       std::span<const std::uint8_t> triples) {
    const std::size_t pixels = pixelCount(width, height);
    if (triples.size() / 3 != pixels || triples.size() % 3 != 0)
        throw std::runtime_error(std::to_string(triples.size()) +
                                 " bytes of RGB triples for a picture of " +
                                 sizeText(width, height) + " pixels");
    return encode(width, height, SPNG_COLOR_TYPE_TRUECOLOR, nullptr, triples);
}

} // namespace pictures
