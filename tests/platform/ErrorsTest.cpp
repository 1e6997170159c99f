// Error texts, whole-number conversion, the error display's text and caption.
#include <cerrno>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

namespace {

// The flag tells two causes of one errno apart: ENOENT reads "File not found" when only the file
// is absent, but "Invalid filename" when its folder is.
TEST(IoErrorText, ChosenByCause) {
#ifdef _WIN32
    GTEST_SKIP() << "errno numbers; the Windows numbers are in WindowsFileSystemTest";
#else
    struct Case {
        int error;
        bool missingFolder;
        const char* text;
    };
    // An errno without a wording of its own falls back to "I/O error " and its number, so ENOSPC
    // gives "I/O error 28". The numbers spelled out here are Linux's; EAGAIN and EDQUOT, for
    // instance, are numbered differently on BSD systems.
    const Case cases[] = {
        {ENOENT, false, "File not found"},
        {ENOENT, true, "Invalid filename"},
        {ENOTDIR, false, "Invalid filename"},
        {EMFILE, false, "Too many open files"},
        {ENFILE, false, "Too many open files"},
        {EACCES, false, "File access denied"},
        {EPERM, false, "File access denied"},
        {EISDIR, false, "File access denied"},
        {EROFS, false, "File access denied"},
        {ENOSPC, false, "I/O error 28"},
        {EIO, false, "I/O error 5"},
        {EAGAIN, false, "I/O error 11"},
        {EDQUOT, false, "I/O error 122"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "errno " << c.error);
        EXPECT_EQ(platform::ioErrorText(c.error, c.missingFolder), c.text);
        // The exception must carry the same text as the free function, and keep the raw number
        // too, because the text can lose it: EMFILE and ENFILE read alike.
        platform::IoError error(c.error, c.missingFolder);
        EXPECT_STREQ(error.what(), c.text);
        EXPECT_EQ(error.errorCode(), c.error);
    }
#endif
}

// The reason in words after the error's own text, from a real failure of the file layer where
// one can be made, each about the path it names; none where the text says it all.
TEST(IoErrorReason, SaysWhatTheTextLeavesOut) {
    test::TempFolder folder;
    test::writeBytes(folder.path("file.bin"), {1});
    test::writeBytes(folder.path("locked.bin"), {1});
    // Done after the byte is written, since the file has to exist with content before replacing it
    // can be refused.
    test::makeReadOnly(folder.path("locked.bin"));
    ASSERT_TRUE(test::makeFolder(folder.path("parts")));
    struct Row {
        std::function<void()> action;
        std::string text;
        std::string reason;
    };
    // The expected texts are built here, but the actions run only in the loop below; they hold the
    // folder by reference, so it must outlive the rows. For "missing/deeper/x.img" the reason
    // names "missing/", the first folder that is absent, with its trailing separator. The full
    // device is raised directly, so 'alder.img' need not exist.
    const std::vector<Row> rows = {
        {[&] { platform::replaceFile(folder.path("missing/deeper/x.img"), {1}); },
         "Invalid filename", "The folder '" + folder.path("missing/") + "' does not exist."},
        {[&] { platform::replaceFile(folder.path("file.bin/x.img"), {1}); }, "Invalid filename",
         "'" + folder.path("file.bin") + "' is a file, not a folder."},
        {[&] { platform::readFile(folder.path("parts")); }, "File access denied",
         "'" + folder.path("parts") + "' is a folder, not a file."},
        {[&] { platform::replaceFile(folder.path("locked.bin"), {1}); }, "File access denied",
         "'" + folder.path("locked.bin") + "' is read-only."},
        {[&] { platform::readFile(folder.path("gone.bin")); }, "File not found", ""},
#ifndef _WIN32
        {[] { platform::raiseIoError(ENOSPC, "alder.img"); }, "I/O error 28",
         "No space is left on the device for 'alder.img': free some space and try again."},
#endif
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text + " / " + row.reason);
        try {
            row.action();
            // Reached only when the action returns normally. The failure is not fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const platform::IoError& error) {
            EXPECT_EQ(row.text, std::string(error.what()));
            EXPECT_EQ(row.reason, error.reason());
        }
    }
    // The failed replacements must leave no temporary file behind, nor create the absent folder.
    EXPECT_EQ((std::vector<std::string>{"file.bin", "locked.bin", "parts"}), folder.entries());
}

TEST(StrToInt, AcceptsWholeNumbers) {
    // Leading spaces, one sign and leading zeros are accepted. INT_MIN needs care in a parser: its
    // digits, 2147483648, are one more than an int can hold before the sign is applied.
    const std::pair<std::string, int> cases[] = {
        {"0", 0},
        {"42", 42},
        {"  42", 42},
        {"-7", -7},
        {"+5", 5},
        {"007", 7},
        {"65535", 65535},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-0", 0},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE("text '" + text + "'");
        EXPECT_EQ(platform::strToInt(text), value);
    }
}

TEST(StrToInt, RejectsEverythingElseWithItsText) {
    // Spaces may lead but not trail, and a tab may not lead either. The numbers just past both int
    // limits must fail rather than wrap, and the twenty-digit one exceeds even 64 bits.
    const std::string cases[] = {"",
                                 " ",
                                 "1 3",
                                 "12 ",
                                 "abc",
                                 "12a",
                                 "-",
                                 "+",
                                 "--1",
                                 "1.5",
                                 "2147483648",
                                 "-2147483649",
                                 "99999999999999999999",
                                 "\t1",
                                 "1e3"};
    for (const auto& text : cases) {
        SCOPED_TRACE("text '" + text + "'");
        try {
            platform::strToInt(text);
            ADD_FAILURE() << "accepted";
        } catch (const platform::ConvertError& e) {
            // The message quotes the input untrimmed, so "12 " keeps its space inside the quotes.
            EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
        }
    }
}

// The full stop is character 46. A last character of 46 or less, such as the comma (44) or hyphen
// (45), leaves the text alone, while the slash (47) gets a stop. Empty text stays empty. The byte
// E9 must compare as 233: as a signed char it would be -23 and wrongly count as below the stop.
TEST(ErrorDisplay, AddsFullStopUnlessLastCharacterSortsAtOrBelowIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"File not found", "File not found."},
        {"I/O error 28", "I/O error 28."},
        {"'' is not a valid integer value", "'' is not a valid integer value."},
        {"", ""},
        {"x.", "x."},
        {"x,", "x,"},
        {"x-", "x-"},
        {"x ", "x "},
        {"x!", "x!"},
        {"x/", "x/."},
        {"x\xE9", "x\xE9."},
    };
    for (const auto& [message, text] : cases) {
        SCOPED_TRACE("message '" + message + "'");
        EXPECT_EQ(platform::errorDisplayText(message), text);
    }
}

// The folder has to be removed before the cut at the dot: "/a.b/Tool.tar.gz" becomes
// "Tool.tar.gz", then "Tool", whereas cutting first would stop inside "a.b". The first character
// keeps its case, so "quarnel-cli" is not capitalised. A name that starts with a dot leaves an
// empty title.
TEST(ApplicationTitle, FileNameCutAtFirstDotWithRestLowerCase) {
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/bin/Quarnel", "Quarnel"},
        {"/x/QUARNEL.exe", "Quarnel"},
        {"quarnel-cli", "quarnel-cli"},
        {"/opt/QUARNEL-CLI", "Quarnel-cli"},
        {"/a.b/Tool.tar.gz", "Tool"},
        {"/bin/.hidden", ""},
        {"", ""},
    };
    for (const auto& [path, title] : cases) {
        SCOPED_TRACE("path '" + path + "'");
        EXPECT_EQ(platform::applicationTitle(path), title);
    }
}

} // namespace
