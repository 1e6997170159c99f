#include "ui/widgets/MaskEngine.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr const char* File_Name_Mask = "LAaaaaaa;0;_";
constexpr const char* Menu_Name_Mask = "LCccccccc;0;_";
constexpr const char* Length_Mask = "09999;0;_";

MaskField Field(const char* mask) {
    auto parsed = Parse_Mask(mask);
    EXPECT_TRUE(parsed.has_value()) << mask;
    return MaskField(parsed.value_or(Edit_Mask{}));
}

char Kind_Letter(MaskKind kind) {
    switch (kind) {
    case MaskKind::Letter_Required:
        return 'L';
    case MaskKind::Letter_Optional:
        return 'l';
    case MaskKind::Alnum_Required:
        return 'A';
    case MaskKind::Alnum_Optional:
        return 'a';
    case MaskKind::Character_Required:
        return 'C';
    case MaskKind::Character_Optional:
        return 'c';
    case MaskKind::Digit_Required:
        return '0';
    case MaskKind::Digit_Optional:
        return '9';
    }
    return '?';
}

std::string Kinds(const Edit_Mask& mask) {
    std::string text;
    for (auto kind : mask.Positions)
        text += Kind_Letter(kind);
    return text;
}

// ---- Parsing ------------------------------------------------------------------------------

struct Parse_Case {
    const char* Text;
    const char* Kinds;
    bool Save_Literals;
    char Blank;
};

TEST(MaskEngine, ParsesMasks) {
    const Parse_Case cases[] = {
        {"LAaaaaaa;0;_", "LAaaaaaa", false, '_'},
        {"LCccccccc;0;_", "LCccccccc", false, '_'},
        {"09999;0;_", "09999", false, '_'},
        {"Ll9;1;*", "Ll9", true, '*'},
        {"0", "0", false, '_'},
        {"c;0", "c", false, '_'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        auto mask = Parse_Mask(c.Text);
        ASSERT_TRUE(mask.has_value());
        EXPECT_EQ(c.Kinds, Kinds(*mask));
        EXPECT_EQ(c.Save_Literals, mask->Save_Literals);
        EXPECT_EQ(static_cast<std::uint8_t>(c.Blank), mask->Blank);
    }
}

TEST(MaskEngine, RefusesWhatIsNotAMask) {
    const char* cases[] = {"",     ";0;_",   "LX",       "00/00;0;_", "L;2;_",
                           "L;0;", "L;0;__", "L;0;\x01", "L;;_"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Parse_Mask(text).has_value());
    }
}

// ---- Which characters each position takes --------------------------------------------------

struct Accept_Case {
    MaskKind Kind;
    std::string Accepted;
    std::string Refused;
};

TEST(MaskEngine, PositionsAcceptTheirCharacters) {
    // Letters include the accented letters of Windows-1252: \xC9 É, \xE9 é, \x8A Š, \x9F Ÿ,
    // \xAA ª; \xD7 × and \xF7 ÷ are not letters; \x80 is €, \x81 an undefined byte.
    const std::string letters = "aZ\xC9\xE9\x8A\x9F\xAA\xFF";
    const std::string not_letters = std::string("5 _-.\xD7\xF7\x80\x81\x7F\x01") + '\0';
    const Accept_Case cases[] = {
        {MaskKind::Letter_Required, letters, not_letters},
        {MaskKind::Letter_Optional, letters, not_letters},
        {MaskKind::Alnum_Required, letters + "09", std::string(" _-.\xD7\x80\x01")},
        {MaskKind::Alnum_Optional, letters + "09", std::string(" _-.\xD7\x80\x01")},
        {MaskKind::Character_Required, letters + "09 _-.\xD7\x80\xA0~",
         std::string("\x01\x1F\x7F\x81\x8D\x8F\x90\x9D") + '\0'},
        {MaskKind::Character_Optional, letters + "09 _-.\xD7\x80\xA0~",
         std::string("\x01\x1F\x7F\x81\x8D\x8F\x90\x9D") + '\0'},
        {MaskKind::Digit_Required, "0123456789", letters + " _-+.\xB2"},
        {MaskKind::Digit_Optional, "0123456789", letters + " _-+.\xB2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("kind ") + Kind_Letter(c.Kind));
        for (char byte : c.Accepted)
            EXPECT_TRUE(Mask_Accepts(c.Kind, static_cast<std::uint8_t>(byte)))
                << "byte " << static_cast<int>(static_cast<std::uint8_t>(byte));
        for (char byte : c.Refused)
            EXPECT_FALSE(Mask_Accepts(c.Kind, static_cast<std::uint8_t>(byte)))
                << "byte " << static_cast<int>(static_cast<std::uint8_t>(byte));
    }
    EXPECT_TRUE(Mask_Is_Required(MaskKind::Letter_Required));
    EXPECT_TRUE(Mask_Is_Required(MaskKind::Character_Required));
    EXPECT_FALSE(Mask_Is_Required(MaskKind::Alnum_Optional));
    EXPECT_FALSE(Mask_Is_Required(MaskKind::Digit_Optional));
}

// ---- Editing -------------------------------------------------------------------------------

struct Action {
    enum Kind { Type_Text, Delete, Backspace, Cursor, Select, Program_Text } What;
    std::string Text;
    std::size_t A = 0, B = 0;
};
Action T(std::string text) {
    return {Action::Type_Text, std::move(text)};
}
Action Del() {
    return {Action::Delete, {}};
}
Action Bs() {
    return {Action::Backspace, {}};
}
Action At(std::size_t position) {
    return {Action::Cursor, {}, position};
}
Action Sel(std::size_t start, std::size_t length) {
    return {Action::Select, {}, start, length};
}
Action Set(std::string text) {
    return {Action::Program_Text, std::move(text)};
}

// Runs the actions and returns how many typed characters were refused.
int Run_Actions(MaskField& field, const std::vector<Action>& actions) {
    int refused = 0;
    for (const auto& action : actions) {
        switch (action.What) {
        case Action::Type_Text:
            for (char c : action.Text)
                refused += field.Type(static_cast<std::uint8_t>(c)) ? 0 : 1;
            break;
        case Action::Delete:
            field.Erase();
            break;
        case Action::Backspace:
            field.Backspace();
            break;
        case Action::Cursor:
            field.Set_Cursor(action.A);
            break;
        case Action::Select:
            field.Select(action.A, action.B);
            break;
        case Action::Program_Text:
            field.Set_Text(action.Text);
            break;
        }
    }
    return refused;
}

struct Edit_Case {
    const char* Name;
    const char* Mask;
    std::vector<Action> Actions;
    std::string Display;
    std::string Text;
    std::size_t Cursor;
    int Refused;
};

TEST(MaskEngine, EditsByTable) {
    const Edit_Case cases[] = {
        {"start", File_Name_Mask, {}, "________", "", 0, 0},
        {"full name", File_Name_Mask, {T("Mountain")}, "Mountain", "Mountain", 8, 0},
        {"ninth character", File_Name_Mask, {T("Mountains")}, "Mountain", "Mountain", 8, 1},
        {"short name", File_Name_Mask, {T("ab")}, "ab______", "ab", 2, 0},
        {"accented", File_Name_Mask, {T("\xC9lan")}, "\xC9lan____", "\xC9lan", 4, 0},
        {"digit first", File_Name_Mask, {T("1abc")}, "abc_____", "abc", 3, 1},
        {"digit second", File_Name_Mask, {T("a1b")}, "a1b_____", "a1b", 3, 0},
        {"blank and dash", File_Name_Mask, {T("a b-c")}, "abc_____", "abc", 3, 2},
        {"underscore in name", File_Name_Mask, {T("a_b")}, "ab______", "ab", 2, 1},
        {"overwrite", File_Name_Mask, {T("Mountain"), At(2), T("x")}, "Moxntain", "Moxntain", 3, 0},
        {"delete middle",
         File_Name_Mask,
         {T("Mountain"), At(3), Del()},
         "Mou_tain",
         "Mou tain",
         3,
         0},
        {"backspace twice",
         File_Name_Mask,
         {T("Mountain"), Bs(), Bs()},
         "Mounta__",
         "Mounta",
         6,
         0},
        {"backspace middle",
         File_Name_Mask,
         {T("Mountain"), At(4), Bs()},
         "Mou_tain",
         "Mou tain",
         3,
         0},
        {"backspace at start", File_Name_Mask, {T("ab"), At(0), Bs()}, "ab______", "ab", 0, 0},
        {"delete at end", File_Name_Mask, {T("Mountain"), Del()}, "Mountain", "Mountain", 8, 0},
        {"clear selection",
         File_Name_Mask,
         {T("Mountain"), Sel(0, 8), Del()},
         "________",
         "",
         0,
         0},
        {"backspace selection",
         File_Name_Mask,
         {T("Mountain"), Sel(2, 3), Bs()},
         "Mo___ain",
         "Mo   ain",
         2,
         0},
        {"type over selection",
         File_Name_Mask,
         {T("Mountain"), Sel(2, 3), T("x")},
         "Mox__ain",
         "Mox  ain",
         3,
         0},
        {"refused over selection",
         File_Name_Mask,
         {T("Mountain"), Sel(2, 3), T("-")},
         "Mountain",
         "Mountain",
         2,
         1},
        {"selection clamped",
         File_Name_Mask,
         {T("Mountain"), Sel(6, 100), Del()},
         "Mounta__",
         "Mounta",
         6,
         0},
        {"cursor clamped", File_Name_Mask, {At(100), T("x")}, "________", "", 8, 1},
        {"gap before a character", File_Name_Mask, {At(3), T("x")}, "___x____", "   x", 4, 0},
        {"menu any character",
         Menu_Name_Mask,
         {T("R ge-\xE9!")},
         "R ge-\xE9!__",
         "R ge-\xE9!",
         7,
         0},
        {"menu underscore empties", Menu_Name_Mask, {T("R_dge")}, "R_dge____", "R dge", 5, 0},
        {"menu underscore over a character",
         Menu_Name_Mask,
         {T("Ridge"), At(2), T("_")},
         "Ri_ge____",
         "Ri ge",
         3,
         0},
        {"menu letter first", Menu_Name_Mask, {T("1R")}, "R________", "R", 1, 1},
        {"menu control bytes", Menu_Name_Mask, {T("R\x01\x81\x7Fx")}, "Rx_______", "Rx", 2, 3},
        {"menu nine", Menu_Name_Mask, {T("Ridgeline1")}, "Ridgeline", "Ridgeline", 9, 1},
        {"length", Length_Mask, {T("2500")}, "2500_", "2500", 4, 0},
        {"length six digits", Length_Mask, {T("123456")}, "12345", "12345", 5, 1},
        {"length letters", Length_Mask, {T("1a2+3")}, "123__", "123", 3, 2},
        {"length middle deleted", Length_Mask, {T("2500"), At(1), Del()}, "2_00_", "2 00", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MaskField field = Field(c.Mask);
        int refused = Run_Actions(field, c.Actions);
        EXPECT_EQ(c.Display, field.Display());
        EXPECT_EQ(c.Text, field.Text());
        EXPECT_EQ(c.Cursor, field.Cursor());
        EXPECT_EQ(c.Refused, refused);
    }
}

TEST(MaskEngine, ProgramTextIsNeitherValidatedNorCut) {
    MaskField field = Field(Menu_Name_Mask);
    field.Set_Text("Ridgeline1"); // ten characters into nine positions
    EXPECT_EQ(10u, field.Size());
    EXPECT_EQ("Ridgeline1", field.Display());
    EXPECT_EQ("Ridgeline1", field.Text());
    EXPECT_FALSE(field.Modified());

    // Characters the mask would refuse, and the blank character, stay as given.
    field.Set_Text("1_ \x01");
    EXPECT_EQ(9u, field.Size());
    EXPECT_EQ("1_ \x01", field.Text());

    // The extra position takes no typing; emptying it removes it.
    field.Set_Text("Ridgeline1");
    field.Set_Cursor(9);
    EXPECT_FALSE(field.Type('x'));
    EXPECT_TRUE(field.Erase());
    EXPECT_EQ(9u, field.Size());
    EXPECT_EQ("Ridgeline", field.Text());
    EXPECT_EQ(9u, field.Cursor());

    // An emptied extra position before a filled one stays, shown blank.
    field.Set_Text("Ridgeline12");
    field.Set_Cursor(10);
    EXPECT_TRUE(field.Backspace());
    EXPECT_EQ("Ridgeline_2", field.Display());
    EXPECT_EQ("Ridgeline 2", field.Text());

    field.Set_Text("");
    EXPECT_EQ("_________", field.Display());
    EXPECT_EQ("", field.Text());
    EXPECT_LE(field.Cursor(), field.Size());
}

// ---- Validation ----------------------------------------------------------------------------

struct Validation_Case {
    const char* Name;
    const char* Mask;
    std::vector<Action> Actions;
    std::optional<std::size_t> First_Invalid;
};

TEST(MaskEngine, ValidatesRequiredPositions) {
    const Validation_Case cases[] = {
        {"empty name", File_Name_Mask, {}, 0},
        {"one letter", File_Name_Mask, {T("a")}, 1},
        {"two letters", File_Name_Mask, {T("ab")}, std::nullopt},
        {"gap at start", File_Name_Mask, {At(1), T("bcd")}, 0},
        {"program space at a letter", File_Name_Mask, {Set(" b")}, 0},
        {"program space at a letter or digit", File_Name_Mask, {Set("a ")}, 1},
        {"program digit at a letter", File_Name_Mask, {Set("1b")}, std::nullopt},
        {"menu one letter", Menu_Name_Mask, {T("R")}, 1},
        {"menu space at C", Menu_Name_Mask, {T("R ")}, std::nullopt},
        {"menu underscore at C", Menu_Name_Mask, {T("R_x")}, 1},
        {"menu second position deleted", Menu_Name_Mask, {T("Ridge"), At(1), Del()}, 1},
        {"length empty", Length_Mask, {}, 0},
        {"length one digit", Length_Mask, {T("5")}, std::nullopt},
        {"length gap first", Length_Mask, {At(1), T("5")}, 0},
        {"length gap after first", Length_Mask, {T("2500"), At(1), Del()}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MaskField field = Field(c.Mask);
        Run_Actions(field, c.Actions);
        EXPECT_EQ(c.First_Invalid, field.First_Invalid_Position());
    }
}

TEST(MaskEngine, ChecksOnlyWhatTheUserChanged) {
    MaskField field = Field(File_Name_Mask);
    field.Enter();
    EXPECT_FALSE(field.Check_Modified().has_value()) << "a field never changed passes";

    field.Set_Text("x"); // by the program
    EXPECT_FALSE(field.Modified());
    EXPECT_FALSE(field.Check_Modified().has_value());

    field.Set_Cursor(0);
    field.Type('a');
    EXPECT_TRUE(field.Modified());
    field.Set_Cursor(5);
    EXPECT_EQ(std::optional<std::size_t>(1), field.Check_Modified());
    EXPECT_EQ(1u, field.Cursor()) << "the cursor goes to the first offending position";
    EXPECT_TRUE(field.Modified()) << "a failed check keeps the field modified";

    field.Type('b');
    EXPECT_FALSE(field.Check_Modified().has_value());
    EXPECT_FALSE(field.Modified()) << "a passed check clears the flag";

    // Deleting in an empty position changes nothing and so does not count as a change.
    field.Enter();
    field.Set_Cursor(6);
    EXPECT_FALSE(field.Erase());
    EXPECT_FALSE(field.Modified());
}

TEST(MaskEngine, EscapeRestoresTheTextOnEntry) {
    MaskField field = Field(File_Name_Mask);
    field.Set_Text("Alder");
    field.Enter();
    field.Set_Cursor(0);
    field.Erase();
    field.Set_Cursor(2);
    field.Type('x');
    EXPECT_EQ("_lxer___", field.Display());
    EXPECT_TRUE(field.Escape());
    EXPECT_EQ("Alder___", field.Display());
    EXPECT_EQ(0u, field.Cursor());
    EXPECT_FALSE(field.Modified());
    EXPECT_FALSE(field.Escape()) << "nothing left to restore";

    // Text set by the program after entering does not move the restore point.
    field.Set_Text("Mountain");
    EXPECT_TRUE(field.Escape());
    EXPECT_EQ("Alder", field.Text());

    // A field never entered restores its empty start.
    MaskField fresh = Field(Menu_Name_Mask);
    fresh.Type('R');
    EXPECT_TRUE(fresh.Escape());
    EXPECT_EQ("", fresh.Text());

    // A long program text on entry comes back whole.
    fresh.Set_Text("Ridgeline1");
    fresh.Enter();
    fresh.Select(0, 10);
    fresh.Erase();
    EXPECT_EQ(9u, fresh.Size());
    fresh.Escape();
    EXPECT_EQ("Ridgeline1", fresh.Text());
}

// Any sequence of calls keeps the field's invariants; a fixed seed keeps the run repeatable.
TEST(MaskEngine, RandomCallsKeepTheInvariants) {
    std::mt19937 random(20240611);
    const char* masks[] = {File_Name_Mask, Menu_Name_Mask, Length_Mask};
    for (int round = 0; round < 300; ++round) {
        MaskField field = Field(masks[round % 3]);
        const std::size_t mask_size = field.Mask().Positions.size();
        for (int step = 0; step < 60; ++step) {
            std::size_t a = random() % 24, b = random() % 24;
            switch (random() % 9) {
            case 0:
            case 1:
            case 2: {
                auto byte = static_cast<std::uint8_t>(random() % 256);
                std::size_t position =
                    field.Selection_Length() > 0 ? field.Selection_Start() : field.Cursor();
                bool accepted = field.Type(byte);
                if (accepted) {
                    ASSERT_LT(position, mask_size);
                    ASSERT_TRUE(Mask_Accepts(field.Mask().Positions[position], byte));
                    EXPECT_EQ(byte == '_' ? std::nullopt : std::optional<std::uint8_t>(byte),
                              field.Cell(position));
                }
                break;
            }
            case 3:
                field.Erase();
                break;
            case 4:
                field.Backspace();
                break;
            case 5:
                field.Set_Cursor(a);
                break;
            case 6:
                field.Select(a, b);
                break;
            case 7: {
                std::string text(random() % 14, '\0');
                for (char& c : text)
                    c = static_cast<char>(random() % 256);
                field.Set_Text(text);
                break;
            }
            case 8:
                if (random() % 2)
                    field.Escape();
                else
                    field.Check_Modified();
                break;
            }
            ASSERT_GE(field.Size(), mask_size);
            if (field.Size() > mask_size) {
                ASSERT_TRUE(field.Cell(field.Size() - 1).has_value());
            }
            ASSERT_LE(field.Selection_Start() + field.Selection_Length(), field.Size());
            ASSERT_LE(field.Cursor(), field.Size());
            if (field.Selection_Length() == 0) {
                ASSERT_EQ(field.Cursor(), field.Selection_Start());
            }
            ASSERT_EQ(field.Size(), field.Display().size());
            ASSERT_LE(field.Text().size(), field.Size());
            auto invalid = field.First_Invalid_Position();
            if (invalid) {
                ASSERT_LT(*invalid, mask_size);
            }
        }
    }
}

} // namespace
