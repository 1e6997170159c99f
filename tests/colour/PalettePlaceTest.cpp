// Where the program's own Palette.555 is read and written: beside the program, or in the user's
// data folder; and how that data folder follows XDG_DATA_HOME and the home folder.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour/PalettePlace.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Program.h"
#include "support/TestSupport.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using test::Bytes;

TEST(DataFolder, FollowsXdgDataHomeWhenItIsAbsolute) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/srv/data", "/home/ada", "/srv/data/quarnel/"},
        {"/srv/data/", "/home/ada/", "/srv/data/quarnel/"},
        {"/", "/home/ada", "/quarnel/"},
        {"", "/home/ada", "/home/ada/.local/share/quarnel/"},     // unset or empty
        {"data", "/home/ada", "/home/ada/.local/share/quarnel/"}, // relative: ignored
        {"./data", "/home/ada/", "/home/ada/.local/share/quarnel/"},
        {"", "", ""},         // no home at all: no data folder
        {"data", "home", ""}, // nothing absolute
        {"/srv/data", "", "/srv/data/quarnel/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME='") + c.xdgDataHome + "' HOME='" + c.home + "'");
        EXPECT_EQ(c.expected, platform::dataFolderFor(c.xdgDataHome, c.home));
    }
}

enum class Xdg { Unset, Absolute, Relative };

struct PlaceCase {
    const char* name;
    bool besideExists;
    bool programWritable; // false: the program's folder does not exist (nobody may write there)
    bool dataExists;
    Xdg xdg;
    bool readsBeside;  // false: reads the one in the data folder
    bool writesBeside; // false: writes the one in the data folder
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

// A fake program folder and a fake home (and XDG_DATA_HOME) given to the rule as arguments.
class PalettePlace : public ::testing::TestWithParam<PlaceCase> {
protected:
    std::string programFolder() const {
        return GetParam().programWritable ? m_program.path() : m_program.path("gone/");
    }
    std::string dataFolder() const {
#ifdef _WIN32
        // Windows has no XDG rule: the roaming application-data folder stands in.
        return m_home.path("AppData\\Quarnel\\");
#else
        switch (GetParam().xdg) {
        case Xdg::Absolute:
            return platform::dataFolderFor(m_xdg.path(), m_home.path());
        case Xdg::Relative:
            return platform::dataFolderFor("relative/data", m_home.path());
        case Xdg::Unset:
            break;
        }
        return platform::dataFolderFor("", m_home.path());
#endif
    }
    colour::PalettePlaces places() const {
        return {programFolder(), dataFolder()};
    }

    test::TempFolder m_program;
    test::TempFolder m_home;
    test::TempFolder m_xdg;
};

TEST_P(PalettePlace, ReadsAndWritesWhereTheRuleSays) {
    const PlaceCase& c = GetParam();
    const std::string beside = programFolder() + "Palette.555";
    const std::string inData = dataFolder() + "Palette.555";
#ifndef _WIN32
    // The data folder is where XDG_DATA_HOME says, or under the home folder.
    const std::string expectedRoot =
        c.xdg == Xdg::Absolute ? m_xdg.path() : m_home.path(".local/share/");
    ASSERT_EQ(expectedRoot + "quarnel/", dataFolder());
#endif
    if (c.besideExists)
        test::writeBytes(beside, Bytes(512, 1));
    if (c.dataExists) {
        platform::makeFolders(dataFolder());
        test::writeBytes(inData, Bytes(512, 2));
    }

    EXPECT_EQ(c.readsBeside ? beside : inData, colour::palette555ToRead(places()));
    const std::string written = colour::preparePalette555ToWrite(places());
    EXPECT_EQ(c.writesBeside ? beside : inData, written);
    // The data folder is made only for a palette that goes there.
    EXPECT_EQ(c.dataExists || !c.writesBeside, platform::folderExists(dataFolder()));
    // The place chosen can be written, and is what is read afterwards: the two agree.
    platform::replaceFile(written, Bytes(512, 3));
    EXPECT_EQ(written, colour::palette555ToRead(places()));
}

const PlaceCase PlaceCases[] = {
    // A build folder or an unpacked copy: beside the program, as it always was.
    {"BesideExistsInAWritableFolder", true, true, false, Xdg::Unset, true, true},
    {"BesideExistsAndDataToo", true, true, true, Xdg::Unset, true, true},
    {"NoneYetInAWritableFolder", false, true, false, Xdg::Unset, true, true},
    // One in the data folder is read until one is made beside the program, which then wins.
    {"OnlyInDataWithAWritableFolder", false, true, true, Xdg::Unset, false, true},
    // An installed copy: the data folder, made when missing.
    {"NoneYetInAFolderNobodyWrites", false, false, false, Xdg::Unset, false, false},
    {"NoneYetWithXdgDataHome", false, false, false, Xdg::Absolute, false, false},
    {"NoneYetWithARelativeXdgDataHome", false, false, false, Xdg::Relative, false, false},
    {"InDataWithAFolderNobodyWrites", false, false, true, Xdg::Unset, false, false},
    {"InDataWithXdgDataHome", false, false, true, Xdg::Absolute, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, PalettePlace, ::testing::ValuesIn(PlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PalettePlaceWithoutDataFolder, StaysBesideTheProgram) {
    test::TempFolder root;
    const colour::PalettePlaces places{root.path("gone/"), ""};
    EXPECT_EQ(root.path("gone/Palette.555"), colour::palette555ToRead(places));
    EXPECT_EQ(root.path("gone/Palette.555"), colour::preparePalette555ToWrite(places));
}

#ifndef _WIN32

// The folders made for the data folder are for their owner only.
TEST(PalettePlaceFolders, DataFolderIsMadeForItsOwnerOnly) {
    test::TempFolder program;
    test::TempFolder home;
    const std::string data = platform::dataFolderFor("", home.path());
    const colour::PalettePlaces places{program.path("gone/"), data};
    ASSERT_EQ(data + "Palette.555", colour::preparePalette555ToWrite(places));
    for (const std::string& folder :
         {home.path(".local"), home.path(".local/share"), home.path(".local/share/quarnel")}) {
        SCOPED_TRACE(folder);
        struct stat info {};
        ASSERT_EQ(0, ::stat(folder.c_str(), &info));
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(0700u, info.st_mode & 0777u);
    }
}

TEST(PalettePlaceFolders, DataFolderThatCannotBeMadeIsAnError) {
    test::TempFolder program;
    test::TempFolder home;
    // A file where the data folder's parent should be.
    test::writeBytes(home.path(".local"), Bytes(1, 0));
    const colour::PalettePlaces places{program.path("gone/"),
                                       platform::dataFolderFor("", home.path())};
    EXPECT_THROW(colour::preparePalette555ToWrite(places), platform::IoError);
}

// A real folder without write permission (an installed program's) and one that has it. Root may
// write anywhere, as the file layer does, so as root the rule is asked as the user nobody.
TEST(PalettePlaceFolders, FolderWithoutWritePermissionSendsWritesToTheDataFolder) {
    test::TempFolder program;
    test::TempFolder home;
    ASSERT_EQ(0, ::chmod(home.path().c_str(), 0777));
    ASSERT_EQ(0, ::chmod(program.path().c_str(), 0555));
    const colour::PalettePlaces places{program.path(), platform::dataFolderFor("", home.path())};
    const std::string beside = program.path("Palette.555");
    const std::string inData = home.path(".local/share/quarnel/Palette.555");
    // 2: could not leave root; 3: wrong place without a palette beside; 4: wrong place with one.
    const int status = test::runInChild([&] {
        if (!test::leaveRootInChild())
            return 2;
        if (colour::preparePalette555ToWrite(places) != inData ||
            colour::palette555ToRead(places) != inData)
            return 3;
        return 0;
    });
    if (status == 2)
        GTEST_SKIP() << "cannot become the user nobody here";
    EXPECT_EQ(0, status) << "3: a palette would go beside a folder nobody may write";

    // One beside the program, even a read-only one, is used and is the one written: the writer
    // then refuses it, rather than making a second one that nothing would read.
    ASSERT_EQ(0, ::chmod(program.path().c_str(), 0755));
    test::writeBytes(beside, Bytes(512, 1));
    ASSERT_EQ(0, ::chmod(program.path().c_str(), 0555));
    const int withBeside = test::runInChild([&] {
        if (!test::leaveRootInChild())
            return 2;
        return colour::preparePalette555ToWrite(places) == beside &&
                       colour::palette555ToRead(places) == beside
                   ? 0
                   : 4;
    });
    EXPECT_EQ(0, withBeside);
}

#endif

} // namespace
