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

using namespace ui;

// The masks of the Circuits.bin tab, and a few more of the same syntax.
const char* const KnownMasks[] = {"LAaaaaaa;0;_", "LCccccccc;0;_", "09999;0;_", "l", "C;1;*", "0",
                                  "Aa9c;0; "};

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_at < m_size; }
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::string text(std::size_t most) {
        std::size_t length = byte() % (most + 1);
        std::string text;
        while (length-- > 0 && more())
            text += static_cast<char>(byte());
        return text;
    }
    // Mostly small positions, sometimes far outside any field.
    std::size_t position() {
        std::uint8_t b = byte();
        if (b == 0xFF)
            return static_cast<std::size_t>(-1);
        if (b == 0xFE)
            return static_cast<std::size_t>(-1) / 2 + byte();
        return b % 24;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

void checkInvariants(const MaskField& field, bool onlyTyped) {
    const EditMask& mask = field.mask();
    const std::size_t positions = mask.positions.size();
    FUZZ_CHECK(positions > 0);
    FUZZ_CHECK(field.size() >= positions);
    if (field.size() > positions)
        FUZZ_CHECK(field.cell(field.size() - 1).has_value());
    FUZZ_CHECK(!field.cell(field.size()).has_value());

    FUZZ_CHECK(field.selectionStart() <= field.size());
    FUZZ_CHECK(field.selectionLength() <= field.size() - field.selectionStart());
    if (field.selectionLength() == 0)
        FUZZ_CHECK(field.cursor() == field.selectionStart() && field.cursor() <= field.size());

    const std::string display = field.display();
    const std::string text = field.text();
    FUZZ_CHECK(display.size() == field.size());
    FUZZ_CHECK(text.size() <= field.size());
    std::size_t lastFilled = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        std::optional<std::uint8_t> cell = field.cell(i);
        FUZZ_CHECK(static_cast<std::uint8_t>(display[i]) == (cell ? *cell : mask.blank));
        if (cell)
            lastFilled = i + 1;
        if (i < text.size())
            FUZZ_CHECK(static_cast<std::uint8_t>(text[i]) == (cell ? *cell : ' '));
    }
    FUZZ_CHECK(text.size() == lastFilled);

    // A field passes validation exactly when every required position holds a character, a
    // space counting only at a "C" position.
    std::optional<std::size_t> expectedInvalid;
    for (std::size_t i = 0; i < positions && !expectedInvalid; ++i) {
        std::optional<std::uint8_t> cell = field.cell(i);
        bool holds = cell && (*cell != ' ' || mask.positions[i] == MaskKind::CharacterRequired);
        if (maskIsRequired(mask.positions[i]) && !holds)
            expectedInvalid = i;
    }
    FUZZ_CHECK(field.firstInvalidPosition() == expectedInvalid);
    if (!onlyTyped)
        return;
    // Only typed characters: the text fits the mask and every filled position takes its byte.
    FUZZ_CHECK(field.size() == positions && text.size() <= positions);
    for (std::size_t i = 0; i < positions; ++i) {
        std::optional<std::uint8_t> cell = field.cell(i);
        if (cell)
            FUZZ_CHECK(maskAccepts(mask.positions[i], *cell) && *cell != mask.blank);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    std::uint8_t choice = in.byte();
    std::optional<EditMask> mask;
    if (choice & 0x80)
        mask = parseMask(in.text(20));
    if (!mask)
        mask = parseMask(KnownMasks[choice % (sizeof KnownMasks / sizeof *KnownMasks)]);
    FUZZ_CHECK(mask.has_value());

    MaskField field(*mask);
    bool onlyTyped = true;
    checkInvariants(field, onlyTyped);
    while (in.more()) {
        switch (in.byte() % 11) {
        case 0:
        case 1:
        case 2: {
            std::size_t before = field.text().size();
            bool typed = field.type(in.byte());
            if (!typed)
                FUZZ_CHECK(field.text().size() == before);
            break;
        }
        case 3:
            field.erase();
            break;
        case 4:
            field.backspace();
            break;
        case 5:
            field.setCursor(in.position());
            break;
        case 6: {
            std::size_t start = in.position();
            field.select(start, in.position());
            break;
        }
        case 7:
            field.enter();
            FUZZ_CHECK(!field.modified());
            break;
        case 8:
            field.escape();
            FUZZ_CHECK(!field.modified() && field.cursor() == 0);
            break;
        case 9: {
            bool wasModified = field.modified();
            std::optional<std::size_t> offending = field.checkModified();
            if (!wasModified)
                FUZZ_CHECK(!offending.has_value());
            if (offending) {
                FUZZ_CHECK(offending == field.firstInvalidPosition());
                FUZZ_CHECK(field.cursor() == *offending);
            }
            break;
        }
        case 10:
            // Text set by the program is neither validated nor cut.
            field.setText(in.text(24));
            onlyTyped = false;
            break;
        }
        checkInvariants(field, onlyTyped);
    }
    return 0;
}
