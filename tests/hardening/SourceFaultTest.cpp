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
#include "platform/Errors.h"
#include "support/TestSupport.h"
#include "tracklist/CircuitsBin.h"

namespace {

using test::Bytes;

// What a reader gave, as a short text the test can compare: "result N", "rejected", "read",
// "done" or the error display's text.
using Reader = std::function<std::string(const std::string& source)>;

struct Source_Case {
    const char* Name;
    Reader Read;
    std::string Expected; // for a pipe and for /dev/zero alike
};

void PrintTo(const Source_Case& source_case, std::ostream* out) {
    *out << source_case.Name;
}

// The test's own folder, where the readers that write put their output.
std::string& Scratch_Folder() {
    static std::string folder;
    return folder;
}

template <typename Result_Type> std::string Result(Result_Type result) {
    return "result " + std::to_string(Result_Code(result));
}

const std::vector<Source_Case>& Cases() {
    static const std::vector<Source_Case> cases{
        {"LoadIMGFile",
         [](const std::string& source) { return Result(ImgFile().Load_IMG_File(source)); },
         "result 1"},
        {"ImportCircuitImage",
         [](const std::string& source) {
             return Result(std::make_unique<ImgFile>()
                               ->Import_Circuit_Image(source, Scratch_Folder() + "Palette.555")
                               .Result);
         },
         "result 4"},
        {"ImportCircuitName1",
         [](const std::string& source) {
             return Result(std::make_unique<ImgFile>()->Import_Circuit_Name_1(source));
         },
         "result 2"},
        {"ReadCircuitsBin",
         [](const std::string& source) {
             return std::string(Read_Circuits_Bin(source) ? "read" : "rejected");
         },
         "Not a regular file."},
        {"CreatePalette555",
         [](const std::string& source) {
             Create_Palette_555(source, Scratch_Folder() + "Palette.555");
             return std::string("done");
         },
         "Not a regular file."},
        {"ExtractPalette555FromIt",
         [](const std::string& source) {
             Extract_Palette_555(source, Scratch_Folder() + "out.raw");
             return std::string("done");
         },
         "Not a regular file."},
        {"ImportCircuitImageWithItAsPalette",
         [](const std::string& source) {
             const std::string image = Scratch_Folder() + "image.raw";
             test::Write_Bytes(image, Bytes(288 * 167 * 3, 0));
             const Image_Import_Outcome outcome =
                 std::make_unique<ImgFile>()->Import_Circuit_Image(image, source);
             return Result(outcome.Result) + (outcome.Box ? ", " + outcome.Box->Text : "");
         },
         "Not a regular file."},
    };
    return cases;
}

class SourceFault : public ::testing::TestWithParam<Source_Case> {
protected:
    void SetUp() override {
        Scratch_Folder() = folder.Path();
        test::Write_Bytes(Scratch_Folder() + "Palette.555", test::Make_Distinct_Palette_555());
    }
    void TearDown() override { Scratch_Folder().clear(); }

    // The reader's answer for `source`, from a child that the alarm ends after 10 seconds.
    std::string Answer(const std::string& source) {
        int pipe_ends[2];
        EXPECT_EQ(::pipe(pipe_ends), 0);
        const int status = test::Run_In_Child([&] {
            ::close(pipe_ends[0]);
            ::alarm(10);
            std::string answer;
            try {
                answer = GetParam().Read(source);
            } catch (const platform::IoError& error) {
                answer = platform::Error_Display_Text(error.what());
            }
            return ::write(pipe_ends[1], answer.data(), answer.size()) ==
                           static_cast<ssize_t>(answer.size())
                       ? 0
                       : 1;
        });
        ::close(pipe_ends[1]);
        std::string answer;
        char buffer[256];
        for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(got));
        ::close(pipe_ends[0]);
        if (status != 0)
            return "child ended with status " + std::to_string(status) +
                   (status == 128 + SIGALRM ? " (it waited)" : "");
        return answer;
    }

    test::Temp_Folder folder;
};

TEST_P(SourceFault, NamedPipeWithoutWriter) {
    const std::string pipe = folder.Path("source");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_EQ(Answer(pipe), GetParam().Expected);
    struct stat info {};
    ASSERT_EQ(::stat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(test::Bytes_Equal(test::Make_Distinct_Palette_555(),
                                  test::Read_Bytes(folder.Path("Palette.555"))));
    const std::vector<std::string> left = folder.Entries();
    EXPECT_TRUE(left == (std::vector<std::string>{"Palette.555", "source"}) ||
                left == (std::vector<std::string>{"Palette.555", "image.raw", "source"}))
        << ::testing::PrintToString(left);
}

TEST_P(SourceFault, EndlessDevice) {
    EXPECT_EQ(Answer("/dev/zero"), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Readers, SourceFault, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Source_Case>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
