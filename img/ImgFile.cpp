#include "img/ImgFile.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "img/PaletteMatch.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace {

// Width x height as the header states it, but never more than Pixels holds: a header that was
// read and rejected may describe a far larger image.
std::size_t Pixel_Count(const ImgFile& document) {
    const std::size_t stated =
        static_cast<std::size_t>(document.Width()) * document.Height();
    return std::min<std::size_t>(stated, Img_Pixel_Capacity);
}

void Append_Rgb(std::vector<std::uint8_t>& out, const RgbTriple& rgb) {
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
std::vector<std::uint8_t> Words_As_Rgb(const std::array<std::uint16_t, N>& words) {
    std::vector<std::uint8_t> out;
    out.reserve(N * Raw_Triple_Bytes);
    for (std::uint16_t word : words)
        Append_Rgb(out, Color555_To_Rgb(word));
    return out;
}

// The largest circuit-image source an import accepts: 170 rows and a partial row.
constexpr std::size_t Largest_Image_Source_Bytes =
    static_cast<std::size_t>(Img_Max_Height + 1) * Img_Width * Raw_Triple_Bytes - 1;

// The bytes of one read of a whole file, handed out block after block. A block is short when
// fewer bytes arrived than it needs; the file ends with a block when the bytes that arrived
// end exactly there.
class Arrived_Blocks {
public:
    explicit Arrived_Blocks(std::span<const std::uint8_t> bytes) : bytes(bytes) {}

    // Moves on by up to `wanted` bytes; returns how many there were. Block() is their start.
    std::size_t Take(std::size_t wanted) {
        block = position;
        const std::size_t got = std::min(wanted, bytes.size() - position);
        position += got;
        return got;
    }
    const std::uint8_t* Block() const { return bytes.data() + block; }
    bool At_End() const { return position == bytes.size(); }

private:
    std::span<const std::uint8_t> bytes;
    std::size_t block = 0;
    std::size_t position = 0;
};

} // namespace

ImgFile::ImgFile() = default;

void ImgFile::Set_Size(std::uint16_t width, std::uint16_t height) {
    Header[Word_Width] = width;
    Header[Word_Height] = height;
}

void ImgFile::Palette_To_Rgb() {
    for (std::size_t i = 0; i < Palette.size(); ++i)
        Palette_Rgb[i] = Color555_To_Rgb(Palette[i]);
}

bool ImgFile::Check_Header(std::int32_t file_size) const {
    if (file_size != File_Size_For(Height()))
        return false;
    const auto expected = Header_Template(Height());
    return std::equal(Header.begin(), Header.end(), expected.begin());
}

Load_Result ImgFile::Load_IMG_File(std::span<const std::uint8_t> arrived, std::int64_t size) {
    Arrived_Blocks in{arrived};

    std::size_t got = in.Take(Header_Bytes);
    Store_Bytes_In_Words(Header.data(), in.Block(), got);
    if (got < Header_Bytes || in.At_End())
        return Load_Result::Bad_Header;
    // A size beyond 32 bits can never be right; it must not wrap into a matching one.
    if (size > std::numeric_limits<std::int32_t>::max() ||
        !Check_Header(static_cast<std::int32_t>(size)))
        return Load_Result::Bad_Header;
    // A header can agree with its file size for any height, but Pixels holds only 170 rows.
    if (Height() > Img_Max_Height)
        return Load_Result::Bad_Header;

    got = in.Take(Palette_Bytes);
    Store_Bytes_In_Words(Palette.data(), in.Block(), got);
    if (got < Palette_Bytes || in.At_End())
        return Load_Result::Short_Palette;
    Palette_To_Rgb();

    const std::size_t pixels = Pixel_Count(*this);
    got = in.Take(pixels);
    std::copy_n(in.Block(), got, Pixels.begin());
    if (got < pixels || in.At_End())
        return Load_Result::Short_Pixels;

    got = in.Take(Name_Image_Bytes);
    Store_Bytes_In_Words(Name_Images[0].data(), in.Block(), got);
    if (got < Name_Image_Bytes || in.At_End())
        return Load_Result::Short_First_Name;

    got = in.Take(Name_Image_Bytes);
    Store_Bytes_In_Words(Name_Images[1].data(), in.Block(), got);
    if (got < Name_Image_Bytes || !in.At_End())
        return Load_Result::Short_Second_Name;
    return Load_Result::Loaded;
}

Load_Result ImgFile::Load_IMG_File(const std::string& path) {
    // No valid file is larger than 170 rows, so the read never asks for more than that plus one
    // byte, the byte that shows whether anything follows the second name image.
    const auto file = platform::Read_File_If_Exists(path, Largest_Img_Bytes + 1);
    if (!file)
        return Load_Result::No_Such_File;
    return Load_IMG_File(file->Bytes, file->Size_At_Open);
}

std::vector<std::uint8_t> ImgFile::Img_File_Bytes() const {
    const std::size_t pixels = Pixel_Count(*this);
    std::vector<std::uint8_t> out;
    out.reserve(Pixels_Offset + pixels + 2 * Name_Image_Bytes);
    Append_Words(out, Header);
    Append_Words(out, Palette);
    out.insert(out.end(), Pixels.begin(), Pixels.begin() + static_cast<std::ptrdiff_t>(pixels));
    Append_Words(out, Name_Images[0]);
    Append_Words(out, Name_Images[1]);
    return out;
}

void ImgFile::Save_IMG_File(const std::string& path) const {
    platform::Replace_File(path, Img_File_Bytes());
}

std::vector<std::uint8_t> ImgFile::Circuit_Image_Rgb() const {
    const std::size_t pixels = Pixel_Count(*this);
    std::vector<std::uint8_t> out;
    out.reserve(pixels * Raw_Triple_Bytes);
    for (std::size_t i = 0; i < pixels; ++i)
        Append_Rgb(out, Palette_Rgb[Pixels[i]]);
    return out;
}

std::vector<std::uint8_t> ImgFile::Circuit_Palette_Rgb() const {
    return Words_As_Rgb(Palette);
}

std::vector<std::uint8_t> ImgFile::Circuit_Name_Rgb(int image) const {
    return Words_As_Rgb(Name_Images[image == 0 ? 0 : 1]);
}

void ImgFile::Export_Circuit_Image(const std::string& path) const {
    // Kept: only this export overwrites a read-only destination; the other writers refuse one.
    platform::Replace_File(path, Circuit_Image_Rgb(), platform::Read_Only_Destination::Overwrite);
}

void ImgFile::Export_Circuit_Palette(const std::string& path) const {
    platform::Replace_File(path, Circuit_Palette_Rgb());
}

void ImgFile::Export_Circuit_Name_1(const std::string& path) const {
    platform::Replace_File(path, Circuit_Name_Rgb(0));
}

void ImgFile::Export_Circuit_Name_2(const std::string& path) const {
    platform::Replace_File(path, Circuit_Name_Rgb(1));
}

bool ImgFile::Begin_Circuit_Image(std::int64_t file_size) {
    const std::int64_t height = file_size / Raw_Triple_Bytes / Img_Width;
    if (height < Img_Min_Height || height > Img_Max_Height)
        return false;
    Set_Size(Img_Width, static_cast<std::uint16_t>(height));
    Header[Word_Name_1_Number] = Name_1_Number;
    Header[Word_Name_1_Offset] = static_cast<std::uint16_t>(Img_Width * height);
    return true;
}

Image_Import_Outcome ImgFile::Import_Circuit_Image(std::span<const std::uint8_t> arrived,
                                                     std::int64_t file_size,
                                                     const Palette_Reader& read_palette) {
    if (!Begin_Circuit_Image(file_size))
        return {Image_Import_Result::Height_Out_Of_Range, Height_Out_Of_Range_Message()};

    // The bytes that arrive replace the start of the palette, also when too few arrive.
    const Palette_555_Contents palette = read_palette();
    Store_Bytes_In_Words(Palette.data(), palette.Bytes.data(),
                         std::min(palette.Count, Palette_555_Bytes));
    if (!palette.Complete())
        return {Image_Import_Result::Bad_Palette, Bad_Palette_Message()};
    Palette_Count = Usable_Entries(Palette);

    // Pixels past 170 rows (a size that is not a whole number of rows) are matched but have no
    // place in the document.
    const auto pixels = static_cast<std::size_t>(file_size / Raw_Triple_Bytes);
    const std::size_t complete = std::min(arrived.size() / Raw_Triple_Bytes, pixels);
    const Palette_Match match(Palette, Palette_Count);
    const std::size_t matched =
        match.Match_Triples(arrived.data(), complete, Pixels.data(), Pixels.size());
    if (matched < complete) {
        const std::uint8_t* const rgb = arrived.data() + Raw_Triple_Bytes * matched;
        return {Image_Import_Result::Colour_Not_In_Palette,
                Colour_Not_In_Palette_Message(rgb[0], rgb[1], rgb[2])};
    }
    if (complete < pixels)
        platform::Raise_Short_Read();
    return {Image_Import_Result::Imported, Image_Imported_Message()};
}

Image_Import_Outcome ImgFile::Import_Circuit_Image(const std::string& path,
                                                     const std::string& palette_path) {
    // Never more than the largest image an import accepts: a larger file is refused by its size.
    const auto image = platform::Read_File_If_Exists(path, Largest_Image_Source_Bytes + 1);
    if (!image)
        return {Image_Import_Result::No_Such_File, std::nullopt};
    return Import_Circuit_Image(image->Bytes, image->Size_At_Open,
                                [&] { return Read_Palette_555(palette_path); });
}

void ImgFile::Place_Indexed_Image(int height, std::span<const std::uint8_t> indices,
                                    std::span<const std::uint16_t> palette) {
    if (height < Img_Min_Height || height > Img_Max_Height ||
        indices.size() != static_cast<std::size_t>(Img_Width) * height ||
        palette.size() > Palette.size())
        return;
    Begin_Circuit_Image(static_cast<std::int64_t>(indices.size()) * Raw_Triple_Bytes);
    Palette.fill(0);
    std::copy(palette.begin(), palette.end(), Palette.begin());
    Palette_Count = static_cast<std::int32_t>(palette.size());
    std::copy(indices.begin(), indices.end(), Pixels.begin());
}

Name_Import_Result ImgFile::Import_Circuit_Name(int image, std::span<const std::uint8_t> arrived,
                                                  std::int64_t file_size) {
    // Each name import completes its part of the header from what earlier imports left there,
    // before the file is judged.
    if (image == 0) {
        Header[Word_Name_2_Number] = Name_2_Number;
        Header[Word_Name_2_Offset] =
            static_cast<std::uint16_t>(Header[Word_Name_1_Offset] + Name_Image_Bytes);
    } else {
        Header[Word_Picture_Count] = Picture_Count;
        Header[Word_Data_Bytes] =
            static_cast<std::uint16_t>(Header[Word_Name_2_Offset] + Name_Image_Bytes);
    }
    if (file_size / Raw_Triple_Bytes != Img_Name_Words)
        return Name_Import_Result::Wrong_Size;
    if (arrived.size() < Raw_Name_Bytes)
        platform::Raise_Short_Read();
    auto& words = Name_Images[image == 0 ? 0 : 1];
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = Rgb_To_555(arrived[3 * i], arrived[3 * i + 1], arrived[3 * i + 2]);
    return Name_Import_Result::Imported;
}

Name_Import_Result ImgFile::Import_Circuit_Name(int image, const std::string& path) {
    const auto file = platform::Read_File_If_Exists(path, Raw_Name_Bytes + Raw_Triple_Bytes);
    if (!file)
        return Name_Import_Result::No_Such_File;
    return Import_Circuit_Name(image, file->Bytes, file->Size_At_Open);
}

Name_Import_Result ImgFile::Import_Circuit_Name_1(const std::string& path) {
    return Import_Circuit_Name(0, path);
}

Name_Import_Result ImgFile::Import_Circuit_Name_2(const std::string& path) {
    return Import_Circuit_Name(1, path);
}

void Init_Composer_Header(ImgFile& document) {
    auto& header = document.Header;
    header.fill(0);
    header[Word_Prologue_Flag] = Prologue_Flag;
    header[Word_Name_1_Width] = Img_Name_Width;
    header[Word_Name_1_Height] = Img_Name_Height;
    header[Word_Name_1_Flag] = Name_Flag;
    header[Word_Name_2_Width] = Img_Name_Width;
    header[Word_Name_2_Height] = Img_Name_Height;
    header[Word_Name_2_Flag] = Name_Flag;
}
