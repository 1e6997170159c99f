#include "img/ImgFile.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "img/ImgLayout.h"
#include "img/PaletteMatch.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Program.h"

using namespace img_layout;

namespace {

// Width x height as the header states it, but never more than Pixels holds: a header that was
// read and rejected may describe a far larger image.
std::size_t Pixel_Count(const TImg_File& document) {
    const std::size_t stated =
        static_cast<std::size_t>(document.Get_Width()) * document.Get_Height();
    return std::min<std::size_t>(stated, Img_Pixel_Capacity);
}

void Append_Rgb(std::vector<std::uint8_t>& out, const TRgb_Triple& rgb) {
    out.push_back(rgb.Red);
    out.push_back(rgb.Green);
    out.push_back(rgb.Blue);
}

template <std::size_t N>
void Append_Words(std::vector<std::uint8_t>& out, const std::array<std::uint16_t, N>& words) {
    for (std::uint16_t word : words)
        Append_U16(out, word);
}

template <std::size_t N>
void Export_Words_As_Rgb(const std::array<std::uint16_t, N>& words, const std::string& path) {
    std::vector<std::uint8_t> out;
    out.reserve(N * Raw_Triple_Bytes);
    for (std::uint16_t word : words)
        Append_Rgb(out, Color555_To_Rgb(word));
    platform::Replace_File(path, out);
}

// The largest valid IMG file: 170 rows.
constexpr std::int64_t Largest_Img_Bytes = Img_Pixel_Capacity + Img_Fixed_Bytes; // 54,156

// Memory for whole-file reads, kept for the thread's life: fresh pages for each read (a large
// block freed back to the system and taken again) cost more than the read itself.
std::uint8_t* Read_Buffer(std::size_t size) {
    thread_local std::vector<std::uint8_t> buffer;
    if (buffer.size() < size)
        buffer.resize(size);
    return buffer.data();
}

// The bytes of one read of a whole file, handed out block after block. A block is short when
// fewer bytes arrived than it needs; the file ends with a block when the bytes that arrived
// end exactly there.
class Arrived_Blocks {
public:
    Arrived_Blocks(const std::uint8_t* bytes, std::size_t count) : bytes(bytes), count(count) {}

    // Moves on by up to `wanted` bytes; returns how many there were. Block() is their start.
    std::size_t Take(std::size_t wanted) {
        block = position;
        const std::size_t got = std::min(wanted, count - position);
        position += got;
        return got;
    }
    const std::uint8_t* Block() const { return bytes + block; }
    bool At_End() const { return position == count; }

private:
    const std::uint8_t* bytes;
    std::size_t count;
    std::size_t block = 0;
    std::size_t position = 0;
};

// A source that ends before the bytes its size promised has changed while it was read.
[[noreturn]] void Raise_Short_Read() {
    throw platform::EInOutError(EIO);
}

} // namespace

TImg_File::TImg_File() = default;

void TImg_File::Set_Size(std::uint16_t width, std::uint16_t height) {
    Header[Word_Width] = width;
    Header[Word_Height] = height;
}

void TImg_File::Palette_To_Rgb() {
    for (std::size_t i = 0; i < Palette.size(); ++i)
        Palette_Rgb[i] = Color555_To_Rgb(Palette[i]);
}

bool TImg_File::Check_Header(std::int32_t file_size) const {
    if (file_size != File_Size_For(Get_Height()))
        return false;
    const auto expected = Header_Template(Get_Height());
    return std::equal(Header.begin(), Header.end(), expected.begin());
}

int TImg_File::Load_IMG_File(const std::string& path) {
    auto opened = platform::Input_File::Open_If_Exists(path);
    if (!opened)
        return 1;
    platform::Input_File& file = *opened;
    const std::int64_t size = file.Size_At_Open();

    // The whole file in one read, judged block by block in memory. No valid file is larger
    // than 170 rows, so the read never asks for more than that plus one byte, the byte that
    // shows whether anything follows the second name image.
    const auto limit =
        static_cast<std::size_t>(std::clamp<std::int64_t>(size, 0, Largest_Img_Bytes)) + 1;
    std::uint8_t* const bytes = Read_Buffer(limit);
    Arrived_Blocks in{bytes, file.Read(bytes, limit)};

    std::size_t got = in.Take(Header_Bytes);
    Store_Bytes_In_Words(Header.data(), in.Block(), got);
    if (got < Header_Bytes || in.At_End())
        return 2;
    // A size beyond 32 bits can never be right; it must not wrap into a matching one.
    if (size > std::numeric_limits<std::int32_t>::max() ||
        !Check_Header(static_cast<std::int32_t>(size)))
        return 2;
    // A header can agree with its file size for any height, but Pixels holds only 170 rows.
    if (Get_Height() > Img_Max_Height)
        return 2;

    got = in.Take(Palette_Bytes);
    Store_Bytes_In_Words(Palette.data(), in.Block(), got);
    if (got < Palette_Bytes || in.At_End())
        return 3;
    Palette_To_Rgb();

    const std::size_t pixels = Pixel_Count(*this);
    got = in.Take(pixels);
    std::copy_n(in.Block(), got, Pixels.begin());
    if (got < pixels || in.At_End())
        return 4;

    got = in.Take(Name_Image_Bytes);
    Store_Bytes_In_Words(Name_Images[0].data(), in.Block(), got);
    if (got < Name_Image_Bytes || in.At_End())
        return 5;

    got = in.Take(Name_Image_Bytes);
    Store_Bytes_In_Words(Name_Images[1].data(), in.Block(), got);
    if (got < Name_Image_Bytes || !in.At_End())
        return 6;
    return 0;
}

void TImg_File::Save_IMG_File(const std::string& path) const {
    const std::size_t pixels = Pixel_Count(*this);
    std::vector<std::uint8_t> out;
    out.reserve(Pixels_Offset + pixels + 2 * Name_Image_Bytes);
    Append_Words(out, Header);
    Append_Words(out, Palette);
    out.insert(out.end(), Pixels.begin(), Pixels.begin() + static_cast<std::ptrdiff_t>(pixels));
    Append_Words(out, Name_Images[0]);
    Append_Words(out, Name_Images[1]);
    platform::Replace_File(path, out);
}

std::uint16_t TImg_File::Rgb_To_555(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
    return static_cast<std::uint16_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
}

void TImg_File::Export_Circuit_Image(const std::string& path) const {
    const std::size_t pixels = Pixel_Count(*this);
    std::vector<std::uint8_t> out;
    out.reserve(pixels * Raw_Triple_Bytes);
    for (std::size_t i = 0; i < pixels; ++i)
        Append_Rgb(out, Palette_Rgb[Pixels[i]]);
    // Only this export overwrites a read-only destination: the new content loses the attribute,
    // and a failed write leaves the old file with it.
    platform::Replace_File(path, out, platform::Read_Only_Destination::Overwrite);
}

void TImg_File::Export_Circuit_Palette(const std::string& path) const {
    Export_Words_As_Rgb(Palette, path);
}

void TImg_File::Export_Circuit_Name_1(const std::string& path) const {
    Export_Words_As_Rgb(Name_Images[0], path);
}

void TImg_File::Export_Circuit_Name_2(const std::string& path) const {
    Export_Words_As_Rgb(Name_Images[1], path);
}

int TImg_File::Import_Circuit_Image(const std::string& path) {
    auto opened = platform::Input_File::Open_If_Exists(path);
    if (!opened)
        return 4;
    platform::Input_File& image = *opened;
    const std::int64_t size = image.Size_At_Open();
    const std::int64_t count = size / static_cast<std::int64_t>(Raw_Triple_Bytes);
    const std::int64_t height = count / Img_Width;
    if (height < 167 || height > Img_Max_Height) {
        platform::Show_Message(platform::Message_Kind::Error,
                               "Circuit Image must be between 167 and 170 High");
        return 3;
    }
    Set_Size(Img_Width, static_cast<std::uint16_t>(height));
    Header[Word_Name_1_Number] = 1;
    Header[Word_Name_1_Offset] = static_cast<std::uint16_t>(Img_Width * height);

    int result = 0;
    {
        std::uint8_t palette[Palette_Bytes];
        const std::size_t got =
            platform::Read_File_Start(Palette_555_Path(), palette, sizeof palette);
        Store_Bytes_In_Words(Palette.data(), palette, got);
        if (got == sizeof palette) {
            // The palette runs up to and including the first zero entry after entry 0.
            int i = 1;
            while (i < 255 && Palette[static_cast<std::size_t>(i)] != 0)
                ++i;
            if (i < 255)
                Palette_Count = i + 1;
            else
                Palette_Count = Palette[255] != 0 ? 256 : 255;
        } else {
            platform::Show_Message(platform::Message_Kind::Error, "Bad Palette.555 file");
            result = 1;
        }
    }
    if (result != 0)
        return result;

    const Palette_Match match(Palette, Palette_Count);
    const auto pixels = static_cast<std::size_t>(count);
    // One read for any accepted image: 170 rows and a partial row fit in one block.
    constexpr std::size_t Block_Pixels = Img_Pixel_Capacity + Img_Width;
    std::uint8_t* const block = Read_Buffer(std::min(pixels, Block_Pixels) * Raw_Triple_Bytes);
    for (std::size_t first = 0; first < pixels; first += Block_Pixels) {
        const std::size_t wanted = std::min(Block_Pixels, pixels - first);
        const std::size_t complete =
            image.Read(block, wanted * Raw_Triple_Bytes) / Raw_Triple_Bytes;
        // Pixels past 170 rows (a size that is not a whole number of rows) are matched but
        // have no place in the document.
        const std::size_t room = first < Pixels.size() ? Pixels.size() - first : 0;
        const std::size_t matched = match.Match_Triples(
            block, complete, Pixels.data() + std::min(first, Pixels.size()), room);
        if (matched < complete) {
            const std::uint8_t* const rgb = block + Raw_Triple_Bytes * matched;
            platform::Show_Message(platform::Message_Kind::Error,
                                   "Color (R:" + std::to_string(rgb[0]) +
                                       " G:" + std::to_string(rgb[1]) +
                                       " B:" + std::to_string(rgb[2]) + ") not in Palette");
            return 2;
        }
        if (complete < wanted)
            Raise_Short_Read();
    }
    platform::Show_Message(platform::Message_Kind::Information, "Circuit Image succesfully loaded");
    return 0;
}

int TImg_File::Import_Circuit_Name_1(const std::string& path) {
    return Import_Circuit_Name(path, 0);
}

int TImg_File::Import_Circuit_Name_2(const std::string& path) {
    return Import_Circuit_Name(path, 1);
}

int TImg_File::Import_Circuit_Name(const std::string& path, int image) {
    auto opened = platform::Input_File::Open_If_Exists(path);
    if (!opened)
        return 2;
    platform::Input_File& file = *opened;
    const std::int64_t size = file.Size_At_Open();
    // Each name import completes its part of the header from what earlier imports left there,
    // before the file is judged.
    if (image == 0) {
        Header[Word_Name_2_Number] = 2;
        Header[Word_Name_2_Offset] =
            static_cast<std::uint16_t>(Header[Word_Name_1_Offset] + Name_Image_Bytes);
    } else {
        Header[Word_Picture_Count] = Picture_Count;
        Header[Word_Data_Bytes] =
            static_cast<std::uint16_t>(Header[Word_Name_2_Offset] + Name_Image_Bytes);
    }
    if (size / static_cast<std::int64_t>(Raw_Triple_Bytes) != Img_Name_Words)
        return 1;

    std::uint8_t raw[Raw_Name_Bytes];
    if (file.Read(raw, sizeof raw) < sizeof raw)
        Raise_Short_Read();
    auto& words = Name_Images[static_cast<std::size_t>(image)];
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = Rgb_To_555(raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]);
    return 0;
}

void Init_Composer_Header(TImg_File& document) {
    auto& header = document.Header;
    header.fill(0);
    header[Word_Prologue_Flag] = 1;
    header[Word_Name_1_Width] = Img_Name_Width;
    header[Word_Name_1_Height] = Img_Name_Height;
    header[Word_Name_1_Flag] = Name_Flag;
    header[Word_Name_2_Width] = Img_Name_Width;
    header[Word_Name_2_Height] = Img_Name_Height;
    header[Word_Name_2_Flag] = Name_Flag;
}
