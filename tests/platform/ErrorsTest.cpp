// Error texts, whole-number conversion, the error display's text and caption.
#include <cerrno>
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "platform/Errors.h"

namespace {

TEST(IoErrorText, ChosenByCause) {
#ifdef _WIN32
    GTEST_SKIP() << "errno numbers; the Windows numbers are in WindowsFileSystemTest";
#else
    struct Case {
        int error;
        bool missingFolder;
        const char* text;
    };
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
        platform::IoError error(c.error, c.missingFolder);
        EXPECT_STREQ(error.what(), c.text);
        EXPECT_EQ(error.errorCode(), c.error);
    }
#endif
}

TEST(StrToInt, AcceptsWholeNumbers) {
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
            EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
        }
    }
}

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
