// Any bytes as a PNG, decoded from memory by the PNG codec, once for each kind of picture it
// reads (circuit image, name image, palette). Each gives a picture of exactly an accepted size or
// a refusal naming the file, a size refusal with the size found and the size the kind takes; the
// three agree on the size the header gives.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "colour/Rgb555.h"
#include "fixtures/Fixtures.h"
#include "pictures/Png.h"
#include "platform/Errors.h"

namespace {

pictures::PngPicture decode(const fuzz::Bytes& png, const pictures::PngSize& accepted) {
    return pictures::decodePng(png, accepted, "x.png");
}

// `png` is the file the picture was decoded from.
void checkPicture(const pictures::PngPicture& picture, const pictures::PngSize& accepted,
                  const fuzz::Bytes& png) {
    FUZZ_CHECK(accepted.accepts(picture.width, picture.height));
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
    FUZZ_CHECK(picture.triples.size() == 3 * pixels);
    if (!picture.indexed) {
        FUZZ_CHECK(picture.indices.empty() && picture.palette.empty());
        return;
    }
    FUZZ_CHECK(picture.indices.size() == pixels);
    // No more colours than the bit depth can index: the header's depth is byte 24 (after the
    // signature, IHDR's length, type, width and height), and a file whose first chunk is not
    // IHDR is never accepted.
    FUZZ_CHECK(png.size() > 24 && png[24] <= 8 && picture.palette.size() <= (1u << png[24]));
    for (std::size_t i = 0; i < pixels; ++i) {
        FUZZ_CHECK(picture.indices[i] < picture.palette.size());
        // The RGB pixels are the colour table's colours (alpha left out).
        FUZZ_CHECK(fixtures::wordAt(picture.triples.data() + 3 * i) ==
                   picture.palette[picture.indices[i]]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes png(data, data + size);
    // The codec refuses a critical chunk whose CRC is wrong (and leaves out an ancillary one), and
    // hardly any mutation keeps a CRC right: every whole chunk gets its right CRC, so that
    // mutations reach the sizes, the tables and the pixels.
    fixtures::setPngChunkCrcs(png);

    const pictures::PngSize* const kinds[] = {
        &pictures::CircuitImagePngSize, &pictures::NameImagePngSize, &pictures::PalettePngSize};
    int accepted = 0;
    int width = -1; // the size of the accepted picture or of the size refusals
    int height = -1;
    int sizeRefusals = 0;
    auto sameSize = [&](int w, int h) {
        FUZZ_CHECK(width < 0 || (w == width && h == height));
        width = w;
        height = h;
    };
    for (const pictures::PngSize* kind : kinds) {
        try {
            const pictures::PngPicture picture = decode(png, *kind);
            checkPicture(picture, *kind, png);
            sameSize(picture.width, picture.height);
            ++accepted;
        } catch (const platform::BadContent& error) {
            FUZZ_CHECK(error.file() == "x.png");
            // A size refusal expects the kind's size; the others (not readable, an index past
            // the colour table) expect nothing.
            if (!error.expected().empty()) {
                FUZZ_CHECK(error.expected() == kind->rule);
                int w = -1;
                int h = -1;
                char rest[16] = {};
                FUZZ_CHECK(std::sscanf(error.found().c_str(), "is %d x %d %15s", &w, &h, rest) ==
                               3 &&
                           std::string(rest) == "pixels");
                FUZZ_CHECK(!kind->accepts(w, h));
                sameSize(w, h);
                ++sizeRefusals;
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "refused with an undocumented exception: %s\n", error.what());
            std::abort();
        }
    }
    // All three read one header: a size refused by some kinds is one that the others accept,
    // and since the kinds' sizes do not overlap, a picture accepted by one was refused by both
    // others for its size.
    if (sizeRefusals > 0) {
        int accepting = 0;
        for (const pictures::PngSize* kind : kinds)
            accepting += kind->accepts(width, height);
        FUZZ_CHECK(accepting == 3 - sizeRefusals);
    }
    FUZZ_CHECK(accepted <= 1);
    FUZZ_CHECK(accepted == 0 || sizeRefusals == 2);
    return 0;
}
