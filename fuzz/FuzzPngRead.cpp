// Any bytes as a PNG, decoded from memory by the PNG codec, once for each kind of picture it
// reads (circuit image, name image, palette). Each gives a picture of exactly an accepted size or
// a refusal naming the file, a size refusal with the size found and the size the kind takes; the
// three agree on the size the header gives.
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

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

// libpng prints every fault of a broken file on standard error itself (Qt leaves it its
// default error handler): a line for most inputs, hundreds of megabytes in a long run. While a
// PNG is decoded, standard error goes to /dev/null; sanitizer reports always go to the real one.
// (A crash while decoding thus loses libFuzzer's line naming the artifact, not the artifact.)
int realStderr = 2;
int nullFd = -1;

class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        ::dup2(nullFd, 2);
    }
    ~QuietStderr() { ::dup2(realStderr, 2); }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
};

pictures::PngPicture decode(const fuzz::Bytes& png, const pictures::PngSize& accepted) {
    const QuietStderr quiet;
    return pictures::decodePng(png, accepted, "x.png");
}

void checkPicture(const pictures::PngPicture& picture, const pictures::PngSize& accepted) {
    FUZZ_CHECK(accepted.accepts(picture.width, picture.height));
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
    FUZZ_CHECK(picture.triples.size() == 3 * pixels);
    if (!picture.indexed) {
        FUZZ_CHECK(picture.indices.empty() && picture.palette.empty());
        return;
    }
    FUZZ_CHECK(picture.indices.size() == pixels);
    FUZZ_CHECK(picture.palette.size() <= 256);
    for (std::size_t i = 0; i < pixels; ++i) {
        FUZZ_CHECK(picture.indices[i] < picture.palette.size());
        // The RGB pixels are the colour table's colours (alpha left out).
        FUZZ_CHECK(fixtures::wordAt(picture.triples.data() + 3 * i) ==
                   picture.palette[picture.indices[i]]);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    realStderr = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    nullFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    FUZZ_CHECK(realStderr >= 0 && nullFd >= 0);
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(realStderr)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes png(data, data + size);
    // libpng refuses a critical chunk whose CRC is wrong, and hardly any mutation keeps a CRC
    // right: every whole chunk gets its right CRC, so that mutations reach the sizes and pixels.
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
            checkPicture(picture, *kind);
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
