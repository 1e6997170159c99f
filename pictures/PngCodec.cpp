#include "pictures/PngCodec.h"

#include <spng.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>

#include "platform/Errors.h"

namespace pictures::spng {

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

} // namespace

PngPicture decodePng(std::span<const std::uint8_t> bytes, const PngSize& accepted,
                     const std::string& name) {
    auto unreadable = [&](const std::string& reason) {
        return platform::BadContent(name, "is not a PNG image that can be read (" + reason + ")");
    };
    if (bytes.size() < Signature.size() ||
        !std::equal(Signature.begin(), Signature.end(), bytes.begin()))
        throw unreadable("it does not start as a PNG does");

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

} // namespace pictures::spng
