// Every writer against real failures of the system and destinations that are not plain files of
// the caller's: a read-only destination, a missing folder, a folder without write permission, a
// read-only file system, a full disk, no file handle left, another user's file, a device and a
// named pipe. A refused or failed write shows the failure's text, keeps the destination's
// content, permissions and owner, and leaves no temporary file behind.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// What the writers read: a loaded IMG document, a raw palette and a "Palette.555".
struct Sources {
    const ImgFile* Document = nullptr;
    std::string Raw_Palette;
    std::string Palette_555;
};

struct Writer {
    const char* Name;
    std::function<void(const Sources& sources, const std::string& destination)> Write;
    // Only the circuit-image export removes a read-only attribute and overwrites the file.
    bool Clears_Read_Only = false;
};

// Names the writer in test names and messages.
void PrintTo(const Writer& writer, std::ostream* out) {
    *out << writer.Name;
}

CircuitRecord Some_Record() {
    CircuitRecord record;
    record.File_Name = "alder";
    record.Menu_Name = "Ridge";
    record.Length = 2500;
    record.Laps = 3;
    return record;
}

const std::vector<Writer>& Writers() {
    static const std::vector<Writer> writers{
        {"SaveIMGFile",
         [](const Sources& s, const std::string& path) { s.Document->Save_IMG_File(path); }},
        {"ExportCircuitImage",
         [](const Sources& s, const std::string& path) { s.Document->Export_Circuit_Image(path); },
         true},
        {"ExportCircuitPalette",
         [](const Sources& s, const std::string& path) {
             s.Document->Export_Circuit_Palette(path);
         }},
        {"ExportCircuitName1",
         [](const Sources& s, const std::string& path) {
             s.Document->Export_Circuit_Name_1(path);
         }},
        {"ExportCircuitName2",
         [](const Sources& s, const std::string& path) {
             s.Document->Export_Circuit_Name_2(path);
         }},
        {"CreatePalette555",
         // Its destination is wherever "Palette.555" is kept.
         [](const Sources& s, const std::string& path) { Create_Palette_555(s.Raw_Palette, path); }},
        {"ExtractPalette555",
         [](const Sources& s, const std::string& path) { Extract_Palette_555(s.Palette_555, path); }},
        {"WriteCircuitsBin",
         [](const Sources&, const std::string& path) { Write_Circuits_Bin(path, Some_Record()); }},
    };
    return writers;
}

// What a writer did: the text the error display shows for its failure, or nothing.
struct Outcome {
    bool Failed = false;
    std::string Shown;
    bool Not_Set_Up = false; // the child could not change what the test needs changed
};

Outcome Run_Writer(const std::function<void()>& write) {
    try {
        write();
    } catch (const platform::IoError& error) {
        return {true, platform::Error_Display_Text(error.what())};
    }
    return {};
}

// Runs the writer in a forked child after `prepare` (which changes process-wide state there
// only, and returns false when it cannot) and brings its outcome back through a pipe.
Outcome Run_Writer_In_Child(const std::function<bool()>& prepare,
                            const std::function<void()>& write) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return {true, "pipe failed"};
    int status = test::Run_In_Child([&] {
        ::close(pipe_ends[0]);
        std::string report;
        try {
            if (!prepare()) {
                report = "U";
                return ::write(pipe_ends[1], report.data(), report.size()) == 1 ? 0 : 1;
            }
            Outcome outcome = Run_Writer(write);
            report = outcome.Failed ? "E" + outcome.Shown : "S";
        } catch (const std::exception& other) {
            report = std::string("X") + other.what();
        }
        return ::write(pipe_ends[1], report.data(), report.size()) ==
                       static_cast<ssize_t>(report.size())
                   ? 0
                   : 1;
    });
    ::close(pipe_ends[1]);
    std::string report;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe_ends[0]);
    if (status != 0 || report.empty())
        return {true, "child ended with status " + std::to_string(status) + ": " + report};
    if (report[0] == 'E')
        return {true, report.substr(1)};
    if (report[0] == 'S')
        return {};
    if (report[0] == 'U')
        return {true, "", true};
    return {true, "unexpected exception: " + report.substr(1)};
}

// A tmpfs mounted on a folder for the test's lifetime (root only).
class Mounted_Tmpfs {
public:
    Mounted_Tmpfs(const std::string& folder, const std::string& options) : folder(folder) {
        mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted)
            error = errno;
    }
    ~Mounted_Tmpfs() {
        if (mounted)
            ::umount2(folder.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted; }
    int Error() const { return error; }
    bool Remount_Read_Only() {
        return ::mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string folder;
    bool mounted = false;
    int error = 0;
};

const Bytes Previous_Content(100, 'P');

// What a refused write must leave exactly as it was.
struct File_State {
    Bytes Content;
    mode_t Mode = 0; // type and permissions
    uid_t Owner = 0;
    gid_t Group = 0;
    friend bool operator==(const File_State&, const File_State&) = default;
};

void PrintTo(const File_State& state, std::ostream* out) {
    *out << state.Content.size() << " bytes, mode 0" << std::oct << state.Mode << std::dec
         << ", owner " << state.Owner << ":" << state.Group;
}

File_State State_Of(const std::string& path) {
    File_State state;
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    state.Mode = info.st_mode;
    state.Owner = info.st_uid;
    state.Group = info.st_gid;
    if (S_ISREG(info.st_mode))
        state.Content = test::Read_Bytes(path);
    return state;
}

class WriterFault : public ::testing::TestWithParam<Writer> {
protected:
    void SetUp() override {
        sources.Palette_555 = program.Path("Palette.555");
        test::Write_Bytes(sources.Palette_555, test::Make_Distinct_Palette_555());
        sources.Raw_Palette = inputs.Path("palette.raw");
        Bytes raw(768);
        for (std::size_t i = 0; i < raw.size(); ++i)
            raw[i] = static_cast<std::uint8_t>(i * 7);
        test::Write_Bytes(sources.Raw_Palette, raw);
        test::Write_Bytes(inputs.Path("track.img"), test::Make_Img_Bytes(167, 21));
        ASSERT_EQ(document->Load_IMG_File(inputs.Path("track.img")), Load_Result::Loaded);
        sources.Document = document.get();
    }

    void Write(const std::string& destination) { GetParam().Write(sources, destination); }

    // What the writer writes, as a regular file would receive it.
    Bytes Expected_Content() {
        const std::string path = inputs.Path("expected");
        Write(path);
        Bytes content = test::Read_Bytes(path);
        ::unlink(path.c_str());
        return content;
    }

    // A new folder inside the target folder, with a trailing separator.
    std::string Make_Destination_Folder(const std::string& name) {
        std::string path = target.Path(name);
        EXPECT_EQ(::mkdir(path.c_str(), 0755), 0);
        return path + "/";
    }

    // The destination "out" is as `before` described it, nothing else appeared beside it, and
    // the shared "Palette.555" is as it was.
    void Expect_Untouched(const std::string& folder, const File_State& before,
                          std::vector<std::string> entries) {
        EXPECT_EQ(State_Of(folder + "out"), before);
        EXPECT_TRUE(test::Bytes_Equal(test::Make_Distinct_Palette_555(),
                                      test::Read_Bytes(sources.Palette_555)));
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(found, entries);
    }

    test::Temp_Folder program; // where "Palette.555" is kept
    test::Temp_Folder inputs;
    test::Temp_Folder target;
    std::unique_ptr<ImgFile> document = std::make_unique<ImgFile>();
    Sources sources;
};

TEST_P(WriterFault, ReadOnlyDestination) {
    std::string destination = target.Path("out");
    test::Write_Bytes(destination, Previous_Content);
    ASSERT_EQ(::chmod(destination.c_str(), 0654), 0);
    test::Make_Read_Only(destination);
    const File_State before = State_Of(destination);
    ASSERT_EQ(before.Mode & 07777, 0454u);
    const Bytes expected = Expected_Content();
    Outcome outcome = Run_Writer([&] { Write(destination); });
    if (GetParam().Clears_Read_Only) {
        EXPECT_FALSE(outcome.Failed) << outcome.Shown;
        EXPECT_TRUE(test::Bytes_Equal(expected, test::Read_Bytes(destination)));
        // Only the owner's write permission came back; everything else is as it was.
        EXPECT_EQ(State_Of(destination).Mode & 07777, 0654u);
        EXPECT_EQ(State_Of(destination).Owner, before.Owner);
        EXPECT_EQ(target.Entries(), std::vector<std::string>{"out"});
        return;
    }
    EXPECT_TRUE(outcome.Failed);
    EXPECT_EQ(outcome.Shown, "File access denied.");
    Expect_Untouched(target.Path(), before, {"out"});
}

TEST_P(WriterFault, MissingFolder) {
    for (const char* name : {"missing/out", "missing/deeper/out"}) {
        SCOPED_TRACE(name);
        Outcome outcome = Run_Writer([&] { Write(target.Path(name)); });
        EXPECT_TRUE(outcome.Failed);
        EXPECT_EQ(outcome.Shown, "Invalid filename.");
        EXPECT_TRUE(target.Entries().empty());
        EXPECT_TRUE(test::Bytes_Equal(test::Make_Distinct_Palette_555(),
                                      test::Read_Bytes(sources.Palette_555)));
    }
}

// In a folder that everyone may write to, a file of another user that the caller may not
// write is neither replaced nor taken over, whichever writer tries.
TEST_P(WriterFault, OtherUsersFile) {
    if (!test::Running_As_Root())
        GTEST_SKIP() << "giving a file to another user needs root";
    std::string folder = Make_Destination_Folder("shared");
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    for (const std::string& path : {program.Path(), inputs.Path(), target.Path()})
        ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    const std::string destination = folder + "out";
    const mode_t modes[] = {0644, 0444};
    for (mode_t mode : modes) {
        SCOPED_TRACE(::testing::Message() << "mode 0" << std::oct << mode);
        test::Write_Bytes(destination, Previous_Content);
        // The user "daemon" owns it; the writer runs as "nobody".
        ASSERT_EQ(::chown(destination.c_str(), 1, 1), 0);
        ASSERT_EQ(::chmod(destination.c_str(), mode), 0);
        const File_State before = State_Of(destination);
        Outcome outcome =
            Run_Writer_In_Child([] { return test::Leave_Root_In_Child(); },
                                [&] { Write(destination); });
        if (outcome.Not_Set_Up)
            GTEST_SKIP() << "cannot become the user nobody here";
        EXPECT_TRUE(outcome.Failed);
        EXPECT_EQ(outcome.Shown, "File access denied.");
        Expect_Untouched(folder, before, {"out"});
    }
}

// A device is written in place, never replaced by a regular file.
TEST_P(WriterFault, Device) {
    std::string device = target.Path("out");
    // A null device of the test's own where it may make one; /dev/null itself otherwise (a
    // caller who is not root could not replace it anyway).
    if (!test::Running_As_Root() ||
        ::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
        device = "/dev/null";
    const File_State before = State_Of(device);
    ASSERT_TRUE(S_ISCHR(before.Mode));
    Outcome outcome = Run_Writer([&] { Write(device); });
    EXPECT_FALSE(outcome.Failed) << outcome.Shown;
    EXPECT_EQ(State_Of(device), before);
    if (device != "/dev/null") {
        EXPECT_EQ(target.Entries(), std::vector<std::string>{"out"});
    }
}

// A named pipe is written in place: a reader gets every byte, and without a reader the write
// fails at once instead of waiting for one. Either way the pipe stays a pipe.
TEST_P(WriterFault, NamedPipe) {
    const Bytes expected = Expected_Content();
    const std::string pipe = target.Path("out");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const File_State before = State_Of(pipe);

    // Without a reader; in a child whose alarm ends a write that would wait for ever.
    Outcome outcome = Run_Writer_In_Child([] { return ::alarm(20), true; }, [&] { Write(pipe); });
    EXPECT_TRUE(outcome.Failed);
    EXPECT_EQ(outcome.Shown, "The pipe has no reader.");
    Expect_Untouched(target.Path(), before, {"out"});

    // With a reader, which holds the pipe open before the writer starts; the pipe is made large
    // enough to take everything, so that the test reads it all afterwards.
    const int reading = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reading, 0);
    ASSERT_GE(::fcntl(reading, F_SETPIPE_SZ, 1 << 20), static_cast<int>(expected.size()));
    outcome = Run_Writer([&] { Write(pipe); });
    Bytes received;
    std::uint8_t buffer[4096];
    for (ssize_t got; (got = ::read(reading, buffer, sizeof buffer)) > 0;)
        received.insert(received.end(), buffer, buffer + got);
    ::close(reading);
    EXPECT_FALSE(outcome.Failed) << outcome.Shown;
    EXPECT_TRUE(test::Bytes_Equal(expected, received));
    Expect_Untouched(target.Path(), before, {"out"});
}

// Root ignores permission bits, so as root the writer runs in a child that has become nobody.
TEST_P(WriterFault, FolderWithoutWritePermission) {
    std::string folder = Make_Destination_Folder("locked");
    test::Write_Bytes(folder + "out", Previous_Content);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const File_State before = State_Of(folder + "out");
    Outcome outcome;
    if (test::Running_As_Root()) {
        // Nobody must still reach the sources and the destination's folder.
        for (const std::string& path : {program.Path(), inputs.Path(), target.Path()})
            ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
        outcome = Run_Writer_In_Child([] { return test::Leave_Root_In_Child(); },
                                      [&] { Write(folder + "out"); });
        if (outcome.Not_Set_Up)
            GTEST_SKIP() << "cannot become the user nobody here";
    } else {
        outcome = Run_Writer([&] { Write(folder + "out"); });
    }
    EXPECT_TRUE(outcome.Failed);
    EXPECT_EQ(outcome.Shown, "File access denied.");
    Expect_Untouched(folder, before, {"out"});
}

TEST_P(WriterFault, ReadOnlyFileSystem) {
    if (!test::Running_As_Root())
        GTEST_SKIP() << "mounting a read-only file system needs root";
    std::string folder = Make_Destination_Folder("readonly");
    Mounted_Tmpfs mount(folder, "size=64k");
    if (!mount.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (errno " << mount.Error() << ")";
    test::Write_Bytes(folder + "out", Previous_Content);
    ASSERT_TRUE(mount.Remount_Read_Only());
    const File_State before = State_Of(folder + "out");
    Outcome outcome = Run_Writer([&] { Write(folder + "out"); });
    EXPECT_TRUE(outcome.Failed);
    EXPECT_EQ(outcome.Shown, "File access denied.");
    Expect_Untouched(folder, before, {"out"});
}

TEST_P(WriterFault, FullDisk) {
    if (!test::Running_As_Root())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    std::string folder = Make_Destination_Folder("full");
    Mounted_Tmpfs mount(folder, "size=64k");
    if (!mount.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (errno " << mount.Error() << ")";
    test::Write_Bytes(folder + "out", Previous_Content);
    {
        // Fill every block that is left.
        int filler = ::open((folder + "filler").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(filler, 0);
        std::vector<char> block(4096, 'F');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        ::close(filler);
    }
    const File_State before = State_Of(folder + "out");
    Outcome outcome = Run_Writer([&] { Write(folder + "out"); });
    EXPECT_TRUE(outcome.Failed);
    EXPECT_EQ(outcome.Shown, "I/O error 28.");
    Expect_Untouched(folder, before, {"filler", "out"});
}

TEST_P(WriterFault, TooManyOpenFiles) {
    std::string destination = target.Path("out");
    test::Write_Bytes(destination, Previous_Content);
    const File_State before = State_Of(destination);
    Outcome outcome = Run_Writer_In_Child(
        [] {
            // The lowest free descriptor becomes the limit: no further file can be opened.
            int lowest = ::open("/dev/null", O_RDONLY);
            if (lowest < 0)
                return false;
            ::close(lowest);
            rlimit limit{static_cast<rlim_t>(lowest), static_cast<rlim_t>(lowest)};
            return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
        },
        [&] { Write(destination); });
    if (outcome.Not_Set_Up)
        GTEST_SKIP() << "cannot lower the limit of open files here";
    EXPECT_TRUE(outcome.Failed);
    EXPECT_EQ(outcome.Shown, "Too many open files.");
    Expect_Untouched(target.Path(), before, {"out"});
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterFault, ::testing::ValuesIn(Writers()),
                         [](const ::testing::TestParamInfo<Writer>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
