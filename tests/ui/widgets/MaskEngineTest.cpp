/*
 * Checks the mask parser, the per-position character rules and the editing field built on them,
 * without a window. Most tests walk a table: a row names a mask and a list of actions, makeField
 * builds a fresh field, runActions plays the actions in order, and the result is compared with the
 * row. Further tests call the field directly where the order of calls matters, such as entering,
 * changing, checking and escaping. The last test plays seeded random calls and checks after each
 * step the relations between size, cursor, selection and text. Field text is handled as single
 * bytes in Windows-1252.
 */
#include "ui/widgets/MaskEngine.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace ui;

// Eight positions: a required letter, a required letter or digit, then six optional ones. The many
// "Mountain" cases fill it exactly, so a ninth character has nowhere to go.
constexpr const char* FileNameMask = "LAaaaaaa;0;_";
// Nine positions; the second must be filled but takes nearly any printable character, a space
// included.
constexpr const char* MenuNameMask = "LCccccccc;0;_";
// Five digit positions of which just the first is required.
constexpr const char* LengthMask = "09999;0;_";

// EXPECT is used because ASSERT returns without a value and so works only in void functions. A
// mask that fails to parse is reported with its text, and the caller goes on with a default
// EditMask instead of reading an empty optional.
MaskField makeField(const char* mask) {
    auto parsed = parseMask(mask);
    EXPECT_TRUE(parsed.has_value()) << mask;
    return MaskField(parsed.value_or(EditMask{}));
}

// Turns a kind back into the letter it has in a mask string, so that parsed positions can be
// compared and printed as text.
char kindLetter(MaskKind kind) {
    switch (kind) {
    case MaskKind::LetterRequired:
        return 'L';
    case MaskKind::LetterOptional:
        return 'l';
    case MaskKind::AlnumRequired:
        return 'A';
    case MaskKind::AlnumOptional:
        return 'a';
    case MaskKind::CharacterRequired:
        return 'C';
    case MaskKind::CharacterOptional:
        return 'c';
    case MaskKind::DigitRequired:
        return '0';
    case MaskKind::DigitOptional:
        return '9';
    }
    // Reached for a value outside the listed kinds. No expected string holds a question mark, so
    // such a value shows up as a mismatch.
    return '?';
}

// Gives one letter per position in mask order; the parsed "Ll9;1;*" comes back as "Ll9", without
// the other two parts.
std::string kinds(const EditMask& mask) {
    std::string text;
    for (auto kind : mask.positions)
        text += kindLetter(kind);
    return text;
}

// ---- Parsing ------------------------------------------------------------------------------

struct ParseCase {
    const char* text;
    const char* kinds;
    bool saveLiterals;
    // The character expected for empty positions, which is '_' when the mask string leaves that
    // part out.
    char blank;
};

// The last two rows cover the defaults: "0" has neither a literals part nor a blank part, "c;0"
// lacks just the blank. Both must yield saveLiterals false and '_'.
TEST(MaskEngine, ParsesMasks) {
    const ParseCase cases[] = {
        {"LAaaaaaa;0;_", "LAaaaaaa", false, '_'},
        {"LCccccccc;0;_", "LCccccccc", false, '_'},
        {"09999;0;_", "09999", false, '_'},
        {"Ll9;1;*", "Ll9", true, '*'},
        {"0", "0", false, '_'},
        {"c;0", "c", false, '_'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto mask = parseMask(c.text);
        // Must stay ahead of the lines that dereference the optional. A failure here ends the
        // whole test, so the rows after it are not run.
        ASSERT_TRUE(mask.has_value());
        // One side is a std::string, so the contents are compared and not the pointers.
        EXPECT_EQ(c.kinds, kinds(*mask));
        EXPECT_EQ(c.saveLiterals, mask->saveLiterals);
        EXPECT_EQ(static_cast<std::uint8_t>(c.blank), mask->blank);
    }
}

// Leaving a part out is allowed, but a part that is present must be valid: "L;0" style masks
// parse, while "L;0;" with an empty blank and "L;;_" with an empty middle part do not. The other
// rows have no positions, an unknown letter, a literal character, a middle part of 2, a blank of
// two characters and a control character as the blank.
TEST(MaskEngine, RefusesWhatIsNotAMask) {
    const char* cases[] = {"",     ";0;_",   "LX",       "00/00;0;_", "L;2;_",
                           "L;0;", "L;0;__", "L;0;\x01", "L;;_"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseMask(text).has_value());
    }
}

// ---- Which characters each position takes --------------------------------------------------

struct AcceptCase {
    MaskKind kind;
    std::string accepted;
    std::string refused;
};

TEST(MaskEngine, PositionsAcceptTheirCharacters) {
    // Letters include the accented letters of Windows-1252: \xC9 É, \xE9 é, \x8A Š, \x9F Ÿ,
    // \xAA ª; \xD7 × and \xF7 ÷ are not letters; \x80 is €, \x81 an undefined byte.
    const std::string letters = "aZ\xC9\xE9\x8A\x9F\xAA\xFF";
    // The zero byte is appended as a char because building a std::string from a literal stops at
    // the first zero byte.
    const std::string notLetters = std::string("5 _-.\xD7\xF7\x80\x81\x7F\x01") + '\0';
    // The required and the optional kind of a pair share the same lists: being required does not
    // change which bytes are taken. The character kinds refuse control bytes and the five bytes
    // Windows-1252 leaves undefined (81, 8D, 8F, 90, 9D in hex), but take the no-break space A0.
    // The superscript two, B2, does not count as a digit.
    const AcceptCase cases[] = {
        {MaskKind::LetterRequired, letters, notLetters},
        {MaskKind::LetterOptional, letters, notLetters},
        {MaskKind::AlnumRequired, letters + "09", std::string(" _-.\xD7\x80\x01")},
        {MaskKind::AlnumOptional, letters + "09", std::string(" _-.\xD7\x80\x01")},
        {MaskKind::CharacterRequired, letters + "09 _-.\xD7\x80\xA0~",
         std::string("\x01\x1F\x7F\x81\x8D\x8F\x90\x9D") + '\0'},
        {MaskKind::CharacterOptional, letters + "09 _-.\xD7\x80\xA0~",
         std::string("\x01\x1F\x7F\x81\x8D\x8F\x90\x9D") + '\0'},
        {MaskKind::DigitRequired, "0123456789", letters + " _-+.\xB2"},
        {MaskKind::DigitOptional, "0123456789", letters + " _-+.\xB2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("kind ") + kindLetter(c.kind));
        // Where char is signed, the byte C9 would print as -55; going through uint8_t and then int
        // makes the failure message say 201.
        for (char byte : c.accepted)
            EXPECT_TRUE(maskAccepts(c.kind, static_cast<std::uint8_t>(byte)))
                << "byte " << static_cast<int>(static_cast<std::uint8_t>(byte));
        for (char byte : c.refused)
            EXPECT_FALSE(maskAccepts(c.kind, static_cast<std::uint8_t>(byte)))
                << "byte " << static_cast<int>(static_cast<std::uint8_t>(byte));
    }
    // Whether a position must be filled is a separate question from what it accepts, and is asked
    // of the kind alone.
    EXPECT_TRUE(maskIsRequired(MaskKind::LetterRequired));
    EXPECT_TRUE(maskIsRequired(MaskKind::CharacterRequired));
    EXPECT_FALSE(maskIsRequired(MaskKind::AlnumOptional));
    EXPECT_FALSE(maskIsRequired(MaskKind::DigitOptional));
}

// ---- Editing -------------------------------------------------------------------------------

struct Action {
    // Which of the other members count depends on this: TypeText and ProgramText read text, Cursor
    // reads a, Select reads a and b, and Delete and Backspace read none.
    enum Kind { TypeText, Delete, Backspace, Cursor, Select, ProgramText } what;
    std::string text;
    // A cursor position or selection start in a, a selection length in b; sel(2, 3) covers
    // positions 2, 3 and 4.
    std::size_t a = 0, b = 0;
};
// This and the helpers below keep the table rows short. The numbers a helper does not set stay 0.
Action t(std::string text) {
    return {Action::TypeText, std::move(text)};
}
Action del() {
    return {Action::Delete, {}};
}
Action bs() {
    return {Action::Backspace, {}};
}
Action at(std::size_t position) {
    return {Action::Cursor, {}, position};
}
Action sel(std::size_t start, std::size_t length) {
    return {Action::Select, {}, start, length};
}
// Text set by the program, which skips the mask, unlike t(), whose characters are typed one at a
// time.
Action set(std::string text) {
    return {Action::ProgramText, std::move(text)};
}

// Runs the actions and returns how many typed characters were refused.
int runActions(MaskField& field, const std::vector<Action>& actions) {
    // Counts typed bytes alone. The results of erase and backspace are dropped, so a Delete at the
    // end of the field, which has nothing to empty, leaves the count at 0.
    int refused = 0;
    for (const auto& action : actions) {
        switch (action.what) {
        case Action::TypeText:
            // A refused byte does not stop the rest: "1abc" in the file name mask loses the '1',
            // the cursor stays at 0, and "abc" then fills positions 0 to 2 with one refusal.
            for (char c : action.text)
                refused += field.type(static_cast<std::uint8_t>(c)) ? 0 : 1;
            break;
        case Action::Delete:
            field.erase();
            break;
        case Action::Backspace:
            field.backspace();
            break;
        case Action::Cursor:
            field.setCursor(action.a);
            break;
        case Action::Select:
            field.select(action.a, action.b);
            break;
        case Action::ProgramText:
            field.setText(action.text);
            break;
        }
    }
    return refused;
}

struct EditCase {
    const char* name;
    const char* mask;
    std::vector<Action> actions;
    // What is shown, with the blank character in empty positions.
    std::string display;
    // The value of the field: a gap before a filled position reads as a space, and trailing empty
    // positions are dropped. A display of "Mo___ain" gives "Mo   ain", and "Mounta__" gives
    // "Mounta".
    std::string text;
    std::size_t cursor;
    int refused;
};

// Characters never shift: typing overwrites and deleting leaves a gap. With "Mountain" and
// positions 2 to 4 selected, 'x' empties the selection, lands on 2 and moves the cursor to 3,
// giving "Mox__ain"; a refused '-' leaves the text whole and the cursor at 2. Typing the blank
// character depends on the position: the file name mask refuses '_', while a character position
// takes it, becomes empty and lets the cursor advance.
TEST(MaskEngine, EditsByTable) {
    const EditCase cases[] = {
        {"start", FileNameMask, {}, "________", "", 0, 0},
        {"full name", FileNameMask, {t("Mountain")}, "Mountain", "Mountain", 8, 0},
        {"ninth character", FileNameMask, {t("Mountains")}, "Mountain", "Mountain", 8, 1},
        {"short name", FileNameMask, {t("ab")}, "ab______", "ab", 2, 0},
        {"accented", FileNameMask, {t("\xC9lan")}, "\xC9lan____", "\xC9lan", 4, 0},
        {"digit first", FileNameMask, {t("1abc")}, "abc_____", "abc", 3, 1},
        {"digit second", FileNameMask, {t("a1b")}, "a1b_____", "a1b", 3, 0},
        {"blank and dash", FileNameMask, {t("a b-c")}, "abc_____", "abc", 3, 2},
        {"underscore in name", FileNameMask, {t("a_b")}, "ab______", "ab", 2, 1},
        {"overwrite", FileNameMask, {t("Mountain"), at(2), t("x")}, "Moxntain", "Moxntain", 3, 0},
        {"delete middle",
         FileNameMask,
         {t("Mountain"), at(3), del()},
         "Mou_tain",
         "Mou tain",
         3,
         0},
        {"backspace twice", FileNameMask, {t("Mountain"), bs(), bs()}, "Mounta__", "Mounta", 6, 0},
        {"backspace middle",
         FileNameMask,
         {t("Mountain"), at(4), bs()},
         "Mou_tain",
         "Mou tain",
         3,
         0},
        {"backspace at start", FileNameMask, {t("ab"), at(0), bs()}, "ab______", "ab", 0, 0},
        {"delete at end", FileNameMask, {t("Mountain"), del()}, "Mountain", "Mountain", 8, 0},
        {"clear selection", FileNameMask, {t("Mountain"), sel(0, 8), del()}, "________", "", 0, 0},
        {"backspace selection",
         FileNameMask,
         {t("Mountain"), sel(2, 3), bs()},
         "Mo___ain",
         "Mo   ain",
         2,
         0},
        {"type over selection",
         FileNameMask,
         {t("Mountain"), sel(2, 3), t("x")},
         "Mox__ain",
         "Mox  ain",
         3,
         0},
        {"refused over selection",
         FileNameMask,
         {t("Mountain"), sel(2, 3), t("-")},
         "Mountain",
         "Mountain",
         2,
         1},
        {"selection clamped",
         FileNameMask,
         {t("Mountain"), sel(6, 100), del()},
         "Mounta__",
         "Mounta",
         6,
         0},
        {"cursor clamped", FileNameMask, {at(100), t("x")}, "________", "", 8, 1},
        {"gap before a character", FileNameMask, {at(3), t("x")}, "___x____", "   x", 4, 0},
        {"menu any character", MenuNameMask, {t("R ge-\xE9!")}, "R ge-\xE9!__", "R ge-\xE9!", 7, 0},
        {"menu underscore empties", MenuNameMask, {t("R_dge")}, "R_dge____", "R dge", 5, 0},
        {"menu underscore over a character",
         MenuNameMask,
         {t("Ridge"), at(2), t("_")},
         "Ri_ge____",
         "Ri ge",
         3,
         0},
        {"menu letter first", MenuNameMask, {t("1R")}, "R________", "R", 1, 1},
        {"menu control bytes", MenuNameMask, {t("R\x01\x81\x7Fx")}, "Rx_______", "Rx", 2, 3},
        {"menu nine", MenuNameMask, {t("Ridgeline1")}, "Ridgeline", "Ridgeline", 9, 1},
        {"length", LengthMask, {t("2500")}, "2500_", "2500", 4, 0},
        {"length six digits", LengthMask, {t("123456")}, "12345", "12345", 5, 1},
        {"length letters", LengthMask, {t("1a2+3")}, "123__", "123", 3, 2},
        {"length middle deleted", LengthMask, {t("2500"), at(1), del()}, "2_00_", "2 00", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new field for each row, so that no text, cursor or selection carries over.
        MaskField field = makeField(c.mask);
        int refused = runActions(field, c.actions);
        EXPECT_EQ(c.display, field.display());
        EXPECT_EQ(c.text, field.text());
        EXPECT_EQ(c.cursor, field.cursor());
        EXPECT_EQ(c.refused, refused);
    }
}

// setText stores what it is given and grows the field past its mask when needed. Such extra
// positions have no kind, and they last only while they or a later one are filled.
TEST(MaskEngine, ProgramTextIsNeitherValidatedNorCut) {
    MaskField field = makeField(MenuNameMask);
    field.setText("Ridgeline1"); // ten characters into nine positions
    EXPECT_EQ(10u, field.size());
    EXPECT_EQ("Ridgeline1", field.display());
    EXPECT_EQ("Ridgeline1", field.text());
    EXPECT_FALSE(field.modified());

    // Characters the mask would refuse, and the blank character, stay as given.
    field.setText("1_ \x01");
    // Four characters are padded to the nine positions of the mask. The '_' is stored here as a
    // character, so text() gives it back as '_' and not as the space a typed one would leave.
    EXPECT_EQ(9u, field.size());
    EXPECT_EQ("1_ \x01", field.text());

    // The extra position takes no typing; emptying it removes it.
    field.setText("Ridgeline1");
    field.setCursor(9);
    EXPECT_FALSE(field.type('x'));
    // Position 9 is the last one and beyond the mask, so emptying it shrinks the field from ten to
    // nine, and the cursor then stands at the end.
    EXPECT_TRUE(field.erase());
    EXPECT_EQ(9u, field.size());
    EXPECT_EQ("Ridgeline", field.text());
    EXPECT_EQ(9u, field.cursor());

    // An emptied extra position before a filled one stays, shown blank.
    field.setText("Ridgeline12");
    field.setCursor(10);
    // Backspace from 10 empties position 9, the '1'. The '2' behind it keeps the field at eleven
    // positions.
    EXPECT_TRUE(field.backspace());
    EXPECT_EQ("Ridgeline_2", field.display());
    EXPECT_EQ("Ridgeline 2", field.text());

    field.setText("");
    EXPECT_EQ("_________", field.display());
    EXPECT_EQ("", field.text());
    EXPECT_LE(field.cursor(), field.size());
}

// ---- Validation ----------------------------------------------------------------------------

struct ValidationCase {
    const char* name;
    const char* mask;
    std::vector<Action> actions;
    // The first required position that is not properly filled, or nullopt when the field passes.
    std::optional<std::size_t> firstInvalid;
};

// The check asks whether required positions are filled, not whether the character fits: a '1' set
// by the program at the letter position passes. A space counts as unfilled at a letter or
// alphanumeric position but as filled at a character position, so "a " fails at 1 in one mask and
// "R " passes in the other.
TEST(MaskEngine, ValidatesRequiredPositions) {
    const ValidationCase cases[] = {
        {"empty name", FileNameMask, {}, 0},
        {"one letter", FileNameMask, {t("a")}, 1},
        {"two letters", FileNameMask, {t("ab")}, std::nullopt},
        {"gap at start", FileNameMask, {at(1), t("bcd")}, 0},
        {"program space at a letter", FileNameMask, {set(" b")}, 0},
        {"program space at a letter or digit", FileNameMask, {set("a ")}, 1},
        {"program digit at a letter", FileNameMask, {set("1b")}, std::nullopt},
        {"menu one letter", MenuNameMask, {t("R")}, 1},
        {"menu space at C", MenuNameMask, {t("R ")}, std::nullopt},
        {"menu underscore at C", MenuNameMask, {t("R_x")}, 1},
        {"menu second position deleted", MenuNameMask, {t("Ridge"), at(1), del()}, 1},
        {"length empty", LengthMask, {}, 0},
        {"length one digit", LengthMask, {t("5")}, std::nullopt},
        {"length gap first", LengthMask, {at(1), t("5")}, 0},
        {"length gap after first", LengthMask, {t("2500"), at(1), del()}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MaskField field = makeField(c.mask);
        runActions(field, c.actions);
        EXPECT_EQ(c.firstInvalid, field.firstInvalidPosition());
    }
}

TEST(MaskEngine, ChecksOnlyWhatTheUserChanged) {
    MaskField field = makeField(FileNameMask);
    field.enter();
    EXPECT_FALSE(field.checkModified().has_value()) << "a field never changed passes";

    // One letter leaves the required second position empty, yet the check passes because the
    // modified flag is not set.
    field.setText("x"); // by the program
    EXPECT_FALSE(field.modified());
    EXPECT_FALSE(field.checkModified().has_value());

    field.setCursor(0);
    field.type('a');
    EXPECT_TRUE(field.modified());
    // Moves the cursor away from 1, so that the assertion on the cursor below proves that the
    // check moved it.
    field.setCursor(5);
    EXPECT_EQ(std::optional<std::size_t>(1), field.checkModified());
    EXPECT_EQ(1u, field.cursor()) << "the cursor goes to the first offending position";
    EXPECT_TRUE(field.modified()) << "a failed check keeps the field modified";

    // Relies on the failed check having put the cursor on 1: the 'b' completes "ab", which is
    // valid.
    field.type('b');
    EXPECT_FALSE(field.checkModified().has_value());
    EXPECT_FALSE(field.modified()) << "a passed check clears the flag";

    // Deleting in an empty position changes nothing and so does not count as a change.
    field.enter();
    field.setCursor(6);
    EXPECT_FALSE(field.erase());
    EXPECT_FALSE(field.modified());
}

// Entering records the text that escape brings back. From "Alder", emptying position 0 and typing
// 'x' over the 'd' gives "_lxer___" before the restore.
TEST(MaskEngine, EscapeRestoresTheTextOnEntry) {
    MaskField field = makeField(FileNameMask);
    field.setText("Alder");
    field.enter();
    field.setCursor(0);
    field.erase();
    field.setCursor(2);
    field.type('x');
    EXPECT_EQ("_lxer___", field.display());
    EXPECT_TRUE(field.escape());
    EXPECT_EQ("Alder___", field.display());
    EXPECT_EQ(0u, field.cursor());
    EXPECT_FALSE(field.modified());
    EXPECT_FALSE(field.escape()) << "nothing left to restore";

    // Text set by the program after entering does not move the restore point.
    field.setText("Mountain");
    // Succeeds although text set by the program leaves the field unmodified: what counts is that
    // the text differs from the one on entry.
    EXPECT_TRUE(field.escape());
    EXPECT_EQ("Alder", field.text());

    // A field never entered restores its empty start.
    MaskField fresh = makeField(MenuNameMask);
    fresh.type('R');
    EXPECT_TRUE(fresh.escape());
    EXPECT_EQ("", fresh.text());

    // A long program text on entry comes back whole.
    fresh.setText("Ridgeline1");
    fresh.enter();
    fresh.select(0, 10);
    fresh.erase();
    // Emptying the whole selection also drops the tenth position, so the restore has to grow the
    // field again.
    EXPECT_EQ(9u, fresh.size());
    fresh.escape();
    EXPECT_EQ("Ridgeline1", fresh.text());
}

// Any sequence of calls keeps the field's invariants; a fixed seed keeps the run repeatable.
TEST(MaskEngine, RandomCallsKeepTheInvariants) {
    // The number sequence of mt19937 is fixed by the C++ standard, and plain modulo is used on it,
    // so a seed gives the same calls with any standard library.
    std::mt19937 random(20240611);
    const char* masks[] = {FileNameMask, MenuNameMask, LengthMask};
    for (int round = 0; round < 300; ++round) {
        // The masks take turns, which gives 100 rounds to each of the three.
        MaskField field = makeField(masks[round % 3]);
        const std::size_t maskSize = field.mask().positions.size();
        for (int step = 0; step < 60; ++step) {
            // Values up to 23 go well past the fields' sizes, so positions and lengths that need
            // clamping come up often.
            std::size_t a = random() % 24, b = random() % 24;
            switch (random() % 9) {
            case 0:
            case 1:
            case 2: {
                auto byte = static_cast<std::uint8_t>(random() % 256);
                // Has to be read before typing, which moves the cursor and ends the selection.
                // With a selection, the byte goes to its start.
                std::size_t position =
                    field.selectionLength() > 0 ? field.selectionStart() : field.cursor();
                bool accepted = field.type(byte);
                if (accepted) {
                    ASSERT_LT(position, maskSize);
                    ASSERT_TRUE(maskAccepts(field.mask().positions[position], byte));
                    // An accepted blank character empties its position, so the cell holds no value
                    // instead of '_'.
                    EXPECT_EQ(byte == '_' ? std::nullopt : std::optional<std::uint8_t>(byte),
                              field.cell(position));
                }
                break;
            }
            case 3:
                field.erase();
                break;
            case 4:
                field.backspace();
                break;
            case 5:
                field.setCursor(a);
                break;
            case 6:
                field.select(a, b);
                break;
            case 7: {
                // Up to 13 random bytes, zero bytes included, which is more than any of the masks
                // holds and so creates extra positions.
                std::string text(random() % 14, '\0');
                for (char& c : text)
                    c = static_cast<char>(random() % 256);
                field.setText(text);
                break;
            }
            case 8:
                // No round calls enter(), so escape goes back to the empty text the field started
                // with.
                if (random() % 2)
                    field.escape();
                else
                    field.checkModified();
                break;
            }
            ASSERT_GE(field.size(), maskSize);
            // Beyond the mask the last position must be filled, because trailing empty extras are
            // removed.
            if (field.size() > maskSize) {
                ASSERT_TRUE(field.cell(field.size() - 1).has_value());
            }
            ASSERT_LE(field.selectionStart() + field.selectionLength(), field.size());
            ASSERT_LE(field.cursor(), field.size());
            // Without a selection, its start and the cursor are the same place.
            if (field.selectionLength() == 0) {
                ASSERT_EQ(field.cursor(), field.selectionStart());
            }
            ASSERT_EQ(field.size(), field.display().size());
            // May be shorter than the field, since trailing empty positions are left out of the
            // text.
            ASSERT_LE(field.text().size(), field.size());
            // Extra positions have no kind to violate, so an invalid position lies within the
            // mask.
            auto invalid = field.firstInvalidPosition();
            if (invalid) {
                ASSERT_LT(*invalid, maskSize);
            }
        }
    }
}

} // namespace
