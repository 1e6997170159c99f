// The masked edit's engine fed any sequence of keys, cursor moves and selections, checking its
// invariants after every step: the text is never longer than the mask, a field that passes
// validation matches its mask, and no position lies outside the field.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "ui/widgets/MaskEngine.h"

namespace {

// The masks of the Circuits.bin tab, and a few more of the same syntax.
const char* const Known_Masks[] = {"LAaaaaaa;0;_", "LCccccccc;0;_", "09999;0;_", "l", "C;1;*", "0",
                                   "Aa9c;0; "};

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    bool More() const { return at < size; }
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::string Text(std::size_t most) {
        std::size_t length = Byte() % (most + 1);
        std::string text;
        while (length-- > 0 && More())
            text += static_cast<char>(Byte());
        return text;
    }
    // Mostly small positions, sometimes far outside any field.
    std::size_t Position() {
        std::uint8_t b = Byte();
        if (b == 0xFF)
            return static_cast<std::size_t>(-1);
        if (b == 0xFE)
            return static_cast<std::size_t>(-1) / 2 + Byte();
        return b % 24;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

void Check_Invariants(const MaskField& field, bool only_typed) {
    const Edit_Mask& mask = field.Mask();
    const std::size_t positions = mask.Positions.size();
    FUZZ_CHECK(positions > 0);
    FUZZ_CHECK(field.Size() >= positions);
    if (field.Size() > positions)
        FUZZ_CHECK(field.Cell(field.Size() - 1).has_value());
    FUZZ_CHECK(!field.Cell(field.Size()).has_value());

    FUZZ_CHECK(field.Selection_Start() <= field.Size());
    FUZZ_CHECK(field.Selection_Length() <= field.Size() - field.Selection_Start());
    if (field.Selection_Length() == 0)
        FUZZ_CHECK(field.Cursor() == field.Selection_Start() && field.Cursor() <= field.Size());

    const std::string display = field.Display();
    const std::string text = field.Text();
    FUZZ_CHECK(display.size() == field.Size());
    FUZZ_CHECK(text.size() <= field.Size());
    std::size_t last_filled = 0;
    for (std::size_t i = 0; i < field.Size(); ++i) {
        std::optional<std::uint8_t> cell = field.Cell(i);
        FUZZ_CHECK(static_cast<std::uint8_t>(display[i]) == (cell ? *cell : mask.Blank));
        if (cell)
            last_filled = i + 1;
        if (i < text.size())
            FUZZ_CHECK(static_cast<std::uint8_t>(text[i]) == (cell ? *cell : ' '));
    }
    FUZZ_CHECK(text.size() == last_filled);

    // A field passes validation exactly when every required position holds a character, a
    // space counting only at a "C" position.
    std::optional<std::size_t> expected_invalid;
    for (std::size_t i = 0; i < positions && !expected_invalid; ++i) {
        std::optional<std::uint8_t> cell = field.Cell(i);
        bool holds = cell && (*cell != ' ' || mask.Positions[i] == MaskKind::Character_Required);
        if (Mask_Is_Required(mask.Positions[i]) && !holds)
            expected_invalid = i;
    }
    FUZZ_CHECK(field.First_Invalid_Position() == expected_invalid);
    if (!only_typed)
        return;
    // Only typed characters: the text fits the mask and every filled position takes its byte.
    FUZZ_CHECK(field.Size() == positions && text.size() <= positions);
    for (std::size_t i = 0; i < positions; ++i) {
        std::optional<std::uint8_t> cell = field.Cell(i);
        if (cell)
            FUZZ_CHECK(Mask_Accepts(mask.Positions[i], *cell) && *cell != mask.Blank);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    std::uint8_t choice = in.Byte();
    std::optional<Edit_Mask> mask;
    if (choice & 0x80)
        mask = Parse_Mask(in.Text(20));
    if (!mask)
        mask = Parse_Mask(Known_Masks[choice % (sizeof Known_Masks / sizeof *Known_Masks)]);
    FUZZ_CHECK(mask.has_value());

    MaskField field(*mask);
    bool only_typed = true;
    Check_Invariants(field, only_typed);
    while (in.More()) {
        switch (in.Byte() % 11) {
        case 0:
        case 1:
        case 2: {
            std::size_t before = field.Text().size();
            bool typed = field.Type(in.Byte());
            if (!typed)
                FUZZ_CHECK(field.Text().size() == before);
            break;
        }
        case 3:
            field.Erase();
            break;
        case 4:
            field.Backspace();
            break;
        case 5:
            field.Set_Cursor(in.Position());
            break;
        case 6: {
            std::size_t start = in.Position();
            field.Select(start, in.Position());
            break;
        }
        case 7:
            field.Enter();
            FUZZ_CHECK(!field.Modified());
            break;
        case 8:
            field.Escape();
            FUZZ_CHECK(!field.Modified() && field.Cursor() == 0);
            break;
        case 9: {
            bool was_modified = field.Modified();
            std::optional<std::size_t> offending = field.Check_Modified();
            if (!was_modified)
                FUZZ_CHECK(!offending.has_value());
            if (offending) {
                FUZZ_CHECK(offending == field.First_Invalid_Position());
                FUZZ_CHECK(field.Cursor() == *offending);
            }
            break;
        }
        case 10:
            // Text set by the program is neither validated nor cut.
            field.Set_Text(in.Text(24));
            only_typed = false;
            break;
        }
        Check_Invariants(field, only_typed);
    }
    return 0;
}
