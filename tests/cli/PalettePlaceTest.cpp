// Where quarnel-cli keeps its own Palette.555 when no --palette-file names one: beside itself in
// a folder its user may write (a build folder, an unpacked copy), otherwise in the user's data
// folder. A copy of quarnel-cli is run as an ordinary user (nobody, when the tests run as root,
// who may write anywhere) with a home folder and XDG_DATA_HOME of the test's own.
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CliRun.h"

namespace {

using test::Bytes;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// 256 distinct colours whose low three bits are clear, so that they come back exactly.
Bytes rawPalette() {
    Bytes raw;
    for (int i = 0; i < 256; ++i) {
        raw.push_back(static_cast<std::uint8_t>((i * 8) & 0xF8));
        raw.push_back(static_cast<std::uint8_t>((i / 32) * 8));
        raw.push_back(static_cast<std::uint8_t>(248 - (i % 32) * 8));
    }
    return raw;
}

class CliPalettePlace : public ::testing::Test {
protected:
    void SetUp() override {
        // Everything the ordinary user meets must be reachable, and the home folder writable.
        for (const test::TempFolder* folder : {&m_program, &m_home, &m_xdg, &m_files, &m_results})
            ASSERT_EQ(0, ::chmod(folder->path().c_str(), 0777));
        test::writeBytes(m_program.path("quarnel-cli"), test::readBytes(test::cliPath()));
        ASSERT_EQ(0, ::chmod(m_program.path("quarnel-cli").c_str(), 0755));
        test::writeBytes(m_files.path("palette.raw"), rawPalette());
    }

    // The copy's folder as an installed program's: nobody but root may write in it.
    void installed() { ASSERT_EQ(0, ::chmod(m_program.path().c_str(), 0555)); }

    // Runs the copy as an ordinary user with HOME set to the test's home folder and
    // XDG_DATA_HOME as given (unset when empty). False when no ordinary user could be had.
    bool run(const std::vector<std::string>& arguments, const std::string& xdgDataHome,
             test::CliResult& result) {
        const int status = test::runInChild([&] {
            if (!test::leaveRootInChild())
                return 2;
            ::setenv("HOME", m_home.path().c_str(), 1);
            if (xdgDataHome.empty())
                ::unsetenv("XDG_DATA_HOME");
            else
                ::setenv("XDG_DATA_HOME", xdgDataHome.c_str(), 1);
            const test::CliResult inChild =
                test::runProgram(m_program.path("quarnel-cli"), arguments);
            test::writeBytes(m_results.path("exit"), test::toBytes(std::to_string(inChild.exit)));
            test::writeBytes(m_results.path("out"), test::toBytes(inChild.out));
            test::writeBytes(m_results.path("err"), test::toBytes(inChild.err));
            return 0;
        });
        if (status == 2)
            return false;
        EXPECT_EQ(0, status);
        const Bytes exit = test::readBytes(m_results.path("exit"));
        const Bytes out = test::readBytes(m_results.path("out"));
        const Bytes err = test::readBytes(m_results.path("err"));
        result.exit = std::atoi(std::string(exit.begin(), exit.end()).c_str());
        result.out.assign(out.begin(), out.end());
        result.err.assign(err.begin(), err.end());
        return true;
    }

    test::TempFolder m_program;
    test::TempFolder m_home;
    test::TempFolder m_xdg;
    test::TempFolder m_files;
    test::TempFolder m_results;
};

TEST_F(CliPalettePlace, CreateAndExtractAgreeOnThePlace) {
    struct Case {
        const char* name;
        bool installed;
        bool withXdgDataHome;
        std::string expected; // where the palette goes
    };
    const Case cases[] = {
        {"portable copy", false, false, m_program.path("Palette.555")},
        {"installed, XDG_DATA_HOME unset", true, false,
         m_home.path(".local/share/quarnel/Palette.555")},
        {"installed, XDG_DATA_HOME set", true, true, m_xdg.path("quarnel/Palette.555")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(0, ::chmod(m_program.path().c_str(), 0777));
        std::remove(m_program.path("Palette.555").c_str());
        if (c.installed)
            installed();
        const std::string xdg = c.withXdgDataHome ? m_xdg.path() : "";
        test::CliResult result;
        if (!run({"palette-create", m_files.path("palette.raw")}, xdg, result))
            GTEST_SKIP() << "cannot become the user nobody here";
        EXPECT_EQ(0, result.exit) << describe(result);
        EXPECT_EQ(512u, test::readBytes(c.expected).size());

        ASSERT_TRUE(run({"palette-extract", m_files.path("back.raw")}, xdg, result));
        EXPECT_EQ(0, result.exit) << describe(result);
        EXPECT_TRUE(test::bytesEqual(rawPalette(), test::readBytes(m_files.path("back.raw"))));

        // The help says which place is used.
        ASSERT_TRUE(run({"--help"}, xdg, result));
        EXPECT_TRUE(contains(result.out, "\nHere that is " + c.expected + "\n")) << result.out;
        EXPECT_EQ(c.installed, !test::exists(m_program.path("Palette.555")));
    }
}

// A Palette.555 beside an installed program is the one used; one that its user may not replace
// is refused by name, rather than a second one made that would never be read.
TEST_F(CliPalettePlace, PaletteBesideAnInstalledProgramIsUsed) {
    Bytes palette;
    for (int i = 0; i < 512; ++i)
        palette.push_back(static_cast<std::uint8_t>(i % 2 ? 0x12 : 0x34));
    test::writeBytes(m_program.path("Palette.555"), palette);
    installed();
    test::CliResult result;
    if (!run({"palette-extract", m_files.path("back.raw")}, "", result))
        GTEST_SKIP() << "cannot become the user nobody here";
    EXPECT_EQ(0, result.exit) << describe(result);
    EXPECT_EQ(768u, test::readBytes(m_files.path("back.raw")).size());

    ASSERT_TRUE(run({"palette-create", m_files.path("palette.raw")}, "", result));
    EXPECT_EQ(1, result.exit) << describe(result);
    EXPECT_EQ(m_program.path("Palette.555") + ": File access denied.\n", result.err);
    EXPECT_TRUE(test::bytesEqual(palette, test::readBytes(m_program.path("Palette.555"))));
    EXPECT_FALSE(test::exists(m_home.path(".local")));
}

// With no palette anywhere, the error names the place where one is expected.
TEST_F(CliPalettePlace, MissingPaletteIsNamedWhereItIsExpected) {
    installed();
    test::CliResult result;
    if (!run({"palette-extract", m_files.path("back.raw")}, "", result))
        GTEST_SKIP() << "cannot become the user nobody here";
    EXPECT_EQ(1, result.exit) << describe(result);
    EXPECT_EQ(m_home.path(".local/share/quarnel/Palette.555") + ": File not found.\n", result.err);
    EXPECT_FALSE(test::exists(m_files.path("back.raw")));
}

} // namespace
