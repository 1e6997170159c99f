// Any bytes as a PNG, decoded from memory as quarnel-cli's PNG reader does, once for each kind
// of picture it reads (circuit image, name image, palette). Each gives a picture of exactly an
// accepted size or a refusal of the documented kinds; the three agree on the size the header
// gives.
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "FuzzSupport.h"
#include "pictures/PngFiles.h"
#include "colour/Rgb555.h"

namespace {

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::uint32_t Get_U32_Big_Endian(const fuzz::Bytes& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 |
           static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// libpng refuses a critical chunk whose CRC is wrong, and hardly any mutation keeps a CRC
// right: every whole chunk gets its right CRC, so that mutations reach the sizes and pixels.
void Set_Chunk_Crcs(fuzz::Bytes& png) {
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::size_t length = Get_U32_Big_Endian(png, at);
        if (length > png.size() - at - 12)
            break;
        const std::uint32_t crc = Crc32(png.data() + at + 4, length + 4);
        const std::size_t end = at + 8 + length;
        for (int i = 0; i < 4; ++i)
            png[end + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at = end + 4;
    }
}

// libpng prints every fault of a broken file on standard error itself (Qt leaves it its
// default error handler): a line for most inputs, hundreds of megabytes in a long run. While a
// PNG is decoded, standard error goes to /dev/null; sanitizer reports always go to the real one.
// (A crash while decoding thus loses libFuzzer's line naming the artifact, not the artifact.)
int Real_Stderr = 2;
int Null_Fd = -1;

class Quiet_Stderr {
public:
    Quiet_Stderr() {
        std::fflush(stderr);
        ::dup2(Null_Fd, 2);
    }
    ~Quiet_Stderr() { ::dup2(Real_Stderr, 2); }
    Quiet_Stderr(const Quiet_Stderr&) = delete;
    Quiet_Stderr& operator=(const Quiet_Stderr&) = delete;
};

pictures::Png_Picture Decode(const fuzz::Bytes& png, const pictures::Png_Size& accepted) {
    const Quiet_Stderr quiet;
    return pictures::Decode_Png(png.data(), png.size(), accepted, "x.png");
}

void Check_Picture(const pictures::Png_Picture& picture, const pictures::Png_Size& accepted) {
    FUZZ_CHECK(accepted.Accepts(picture.Width, picture.Height));
    const std::size_t pixels = static_cast<std::size_t>(picture.Width) * picture.Height;
    FUZZ_CHECK(picture.Triples.size() == 3 * pixels);
    if (!picture.Indexed) {
        FUZZ_CHECK(picture.Indices.empty() && picture.Palette.empty());
        return;
    }
    FUZZ_CHECK(picture.Indices.size() == pixels);
    FUZZ_CHECK(picture.Palette.size() <= 256);
    for (std::size_t i = 0; i < pixels; ++i) {
        FUZZ_CHECK(picture.Indices[i] < picture.Palette.size());
        // The RGB pixels are the colour table's colours (alpha left out).
        FUZZ_CHECK(Rgb_To_Color555(picture.Triples.data() + 3 * i) ==
                   picture.Palette[picture.Indices[i]]);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Real_Stderr = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    Null_Fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    FUZZ_CHECK(Real_Stderr >= 0 && Null_Fd >= 0);
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(Real_Stderr)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes png(data, data + size);
    Set_Chunk_Crcs(png);

    const pictures::Png_Size* const kinds[] = {&pictures::Circuit_Image_Png_Size, &pictures::Name_Image_Png_Size,
                                          &pictures::Palette_Png_Size};
    int accepted = 0;
    int width = -1; // the size of the accepted picture or of the size refusals
    int height = -1;
    int size_refusals = 0;
    auto same_size = [&](int w, int h) {
        FUZZ_CHECK(width < 0 || (w == width && h == height));
        width = w;
        height = h;
    };
    for (const pictures::Png_Size* kind : kinds) {
        try {
            const pictures::Png_Picture picture = Decode(png, *kind);
            Check_Picture(picture, *kind);
            same_size(picture.Width, picture.Height);
            ++accepted;
        } catch (const pictures::Png_Size_Error& error) {
            FUZZ_CHECK(!kind->Accepts(error.Width(), error.Height()));
            same_size(error.Width(), error.Height());
            ++size_refusals;
        } catch (const pictures::Png_Error&) {
            // not readable, or an index past the colour table
        } catch (const std::exception& error) {
            std::fprintf(stderr, "refused with an undocumented exception: %s\n", error.what());
            std::abort();
        }
    }
    // All three read one header: a size refused by some kinds is one that the others accept,
    // and since the kinds' sizes do not overlap, a picture accepted by one was refused by both
    // others for its size.
    if (size_refusals > 0) {
        int accepting = 0;
        for (const pictures::Png_Size* kind : kinds)
            accepting += kind->Accepts(width, height);
        FUZZ_CHECK(accepting == 3 - size_refusals);
    }
    FUZZ_CHECK(accepted <= 1);
    FUZZ_CHECK(accepted == 0 || size_refusals == 2);
    return 0;
}
