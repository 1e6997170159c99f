// Every reader given a named pipe (with nobody writing to it) or an endless device where it
// expects a file: each must answer at once, with the result a missing file gives where it looks
// for the file first and with a clear error otherwise, and must change nothing. Every case runs
// in a child process whose alarm turns a read that waits for ever into a failure.
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "colour/PaletteFile.h"
#include "img/ImgFile.h"
#include "pictures/PictureFiles.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"
#include "tracklist/TrackList.h"

namespace {

using test::Bytes;

// What a reader gave, as a short text the test can compare: "result N", "rejected", "read",
// "done" or the error display's text.
using Reader = std::function<std::string(const std::string& source)>;

struct SourceCase {
    const char* name;
    Reader read;
    std::string expected; // for a pipe and for /dev/zero alike
};

void PrintTo(const SourceCase& sourceCase, std::ostream* out) {
    *out << sourceCase.name;
}

// The test's own folder, where the readers that write put their output.
std::string& scratchFolder() {
    static std::string folder;
    return folder;
}

template <typename ResultType> std::string result(ResultType result) {
    return "result " + std::to_string(resultCode(result));
}

const std::vector<SourceCase>& cases() {
    static const std::vector<SourceCase> Cases{
        {"LoadIMGFile",
         [](const std::string& source) {
             auto document = std::make_unique<img::ImgFile>();
             return result(pictures::loadImgFile(*document, source).result);
         },
         "result 1"},
        {"ImportCircuitImage",
         [](const std::string& source) {
             auto document = std::make_unique<img::ImgFile>();
             return result(pictures::importCircuitImageFile(*document, source,
                                                            scratchFolder() + "Palette.555")
                               .outcome.result);
         },
         "result 4"},
        {"ImportCircuitName1",
         [](const std::string& source) {
             auto document = std::make_unique<img::ImgFile>();
             return result(
                 pictures::importCircuitNameFile(*document, img::NameImage::Normal, source).result);
         },
         "result 2"},
        {"ReadTrackList",
         [](const std::string& source) {
             return std::string(tracklist::readTrackList(source) ? "read" : "rejected");
         },
         "Not a regular file."},
        {"CreatePalette555",
         [](const std::string& source) {
             pictures::createPalette555(source, scratchFolder() + "Palette.555",
                                        pictures::WrongSizeRaw::ConvertsNothing);
             return std::string("done");
         },
         "Not a regular file."},
        {"ExtractPalette555FromIt",
         [](const std::string& source) {
             pictures::extractPalette555(source, scratchFolder() + "out.raw",
                                         pictures::FileKind::Raw,
                                         pictures::WrongSizeRaw::ConvertsNothing);
             return std::string("done");
         },
         "Not a regular file."},
        {"ImportCircuitImageWithItAsPalette",
         [](const std::string& source) {
             const std::string image = scratchFolder() + "image.raw";
             test::writeBytes(image, Bytes(288 * 167 * 3, 0));
             auto document = std::make_unique<img::ImgFile>();
             const img::ImageImportOutcome outcome =
                 pictures::importCircuitImageFile(*document, image, source).outcome;
             return result(outcome.result) + (outcome.box ? ", " + outcome.box->text : "");
         },
         "Not a regular file."},
    };
    return Cases;
}

class SourceFault : public ::testing::TestWithParam<SourceCase> {
protected:
    void SetUp() override {
        scratchFolder() = m_folder.path();
        test::writeBytes(scratchFolder() + "Palette.555", test::makeDistinctPalette555());
    }
    void TearDown() override { scratchFolder().clear(); }

    // The reader's answer for `source`, from a child that the alarm ends after 10 seconds.
    std::string answer(const std::string& source) {
        int pipeEnds[2];
        EXPECT_EQ(::pipe(pipeEnds), 0);
        const int status = test::runInChild([&] {
            ::close(pipeEnds[0]);
            ::alarm(10);
            std::string answer;
            try {
                answer = GetParam().read(source);
            } catch (const platform::IoError& error) {
                answer = platform::errorDisplayText(error.what());
            }
            return ::write(pipeEnds[1], answer.data(), answer.size()) ==
                           static_cast<ssize_t>(answer.size())
                       ? 0
                       : 1;
        });
        ::close(pipeEnds[1]);
        std::string answer;
        char buffer[256];
        for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(got));
        ::close(pipeEnds[0]);
        if (status != 0)
            return "child ended with status " + std::to_string(status) +
                   (status == 128 + SIGALRM ? " (it waited)" : "");
        return answer;
    }

    test::TempFolder m_folder;
};

TEST_P(SourceFault, NamedPipeWithoutWriter) {
    const std::string pipe = m_folder.path("source");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_EQ(answer(pipe), GetParam().expected);
    struct stat info {};
    ASSERT_EQ(::stat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(test::bytesEqual(test::makeDistinctPalette555(),
                                 test::readBytes(m_folder.path("Palette.555"))));
    const std::vector<std::string> left = m_folder.entries();
    EXPECT_TRUE(left == (std::vector<std::string>{"Palette.555", "source"}) ||
                left == (std::vector<std::string>{"Palette.555", "image.raw", "source"}))
        << ::testing::PrintToString(left);
}

TEST_P(SourceFault, EndlessDevice) {
    EXPECT_EQ(answer("/dev/zero"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Readers, SourceFault, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<SourceCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
