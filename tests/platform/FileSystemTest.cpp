// The file layer against real failures of the operating system: no mocks.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

namespace {

using test::Bytes;
using Names = std::vector<std::string>;

template <typename Action> void Expect_Io_Error(Action&& action, const std::string& text) {
    try {
        action();
        ADD_FAILURE() << "no error, expected \"" << text << "\"";
    } catch (const platform::IoError& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

#ifndef _WIN32
mode_t Mode_Of(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Sorted names in a folder, hidden temporary files included.
Names Entries_Of(const std::string& folder) {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool Is_Link(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}
#endif

Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 13);
    return bytes;
}

#ifndef _WIN32
class Umask_Scope {
public:
    explicit Umask_Scope(mode_t mask) : previous(::umask(mask)) {}
    ~Umask_Scope() { ::umask(previous); }

private:
    mode_t previous;
};
#endif

#ifndef _WIN32
// A small tmpfs, unmounted when the scope ends whatever the test's assertions did.
class Tmpfs_Mount {
public:
    Tmpfs_Mount(const std::string& where, const std::string& options) : where(where) {
        mounted = ::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted)
            error = errno;
    }
    ~Tmpfs_Mount() {
        if (mounted && ::umount(where.c_str()) != 0)
            ::umount2(where.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted; }
    int Error() const { return error; }

private:
    std::string where;
    bool mounted = false;
    int error = 0;
};
#endif

// Exit codes of the child processes below.
enum Child_Status { Child_Ok = 0, Child_No_Error = 1, Child_Wrong_Text = 2, Child_Setup = 3 };

// Run in a child: the text of the IoError that `action` throws, judged as an exit code.
template <typename Action> int Child_Expect_Io_Error(Action&& action, const std::string& text) {
    try {
        action();
        return Child_No_Error;
    } catch (const platform::IoError& e) {
        return std::string(e.what()) == text ? Child_Ok : Child_Wrong_Text;
    }
}

// ---------------------------------------------------------------------------------------------
// Existence and reading

TEST(FileExists, OnlyRegularFilesCount) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links and named pipes (mkfifo) are POSIX cases; Windows devices and "
                 << "pipes are in WindowsFileSystemTest";
#else
    test::Temp_Folder folder;
    test::Write_Bytes(folder.Path("file.bin"), {1, 2, 3});
    ASSERT_EQ(::mkdir(folder.Path("sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("file.bin", folder.Path("link").c_str()), 0);
    ASSERT_EQ(::symlink("gone.bin", folder.Path("dangling").c_str()), 0);

    const std::pair<std::string, bool> cases[] = {
        {folder.Path("file.bin"), true},    {folder.Path("sub"), false},
        {folder.Path("sub/"), false},       {folder.Path("missing.bin"), false},
        {folder.Path("link"), true},        {folder.Path("dangling"), false},
        {folder.Path("file.bin/x"), false}, {"", false},
    };
    ASSERT_EQ(::mkfifo(folder.Path("pipe").c_str(), 0644), 0);
    for (const auto& [path, exists] : cases)
        EXPECT_EQ(platform::File_Exists(path), exists) << path;
    EXPECT_FALSE(platform::File_Exists(folder.Path("pipe")));
#endif
}

// Opening only what File_Exists accepts, in one step: the same answer for every kind of path, a
// pipe without a writer refused rather than waited on, and the size taken at the open.
TEST(InputFile, OpenIfExistsAgreesWithFileExists) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links and named pipes (mkfifo) are POSIX cases; the Windows kinds "
                 << "are in WindowsFileSystemTest";
#else
    test::Temp_Folder folder;
    test::Write_Bytes(folder.Path("file.bin"), {1, 2, 3});
    ASSERT_EQ(::mkdir(folder.Path("sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("file.bin", folder.Path("link").c_str()), 0);
    ASSERT_EQ(::symlink("gone.bin", folder.Path("dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo(folder.Path("pipe").c_str(), 0644), 0);
    const std::string names[] = {"file.bin", "sub",  "sub/",       "missing.bin", "link",
                                 "dangling", "pipe", "file.bin/x", "no folder/x"};
    for (const auto& name : names) {
        const std::string path = folder.Path(name);
        SCOPED_TRACE(path);
        auto file = platform::Input_File::Open_If_Exists(path);
        ASSERT_EQ(file.has_value(), platform::File_Exists(path));
        if (file) {
            EXPECT_EQ(file->Size_At_Open(), 3);
            std::uint8_t buffer[8] = {};
            EXPECT_EQ(file->Read(buffer, sizeof buffer), 3u);
            EXPECT_EQ(buffer[2], 3);
        }
    }
    EXPECT_FALSE(platform::Input_File::Open_If_Exists(""));
#endif
}

// An existing file that cannot be read is an error, not a missing file; a file hidden behind a
// folder that may not be searched is missing, as File_Exists sees it.
TEST(InputFile, OpenIfExistsTellsUnreadableFromHidden) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits, fork and setuid are POSIX only";
#else
    test::Temp_Folder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    test::Write_Bytes(folder.Path("secret.bin"), {1});
    ASSERT_EQ(::chmod(folder.Path("secret.bin").c_str(), 0200), 0);
    ASSERT_EQ(::mkdir(folder.Path("closed").c_str(), 0755), 0);
    test::Write_Bytes(folder.Path("closed/inside.bin"), {1});
    ASSERT_EQ(::chmod(folder.Path("closed").c_str(), 0600), 0);
    int status = test::Run_In_Child([&] {
        // Root ignores permission bits.
        if (!test::Leave_Root_In_Child())
            return int(Child_Setup);
        if (platform::File_Exists(folder.Path("closed/inside.bin")) ||
            platform::Input_File::Open_If_Exists(folder.Path("closed/inside.bin")))
            return 10;
        return Child_Expect_Io_Error(
            [&] { platform::Input_File::Open_If_Exists(folder.Path("secret.bin")); },
            "File access denied");
    });
    EXPECT_EQ(status, Child_Ok);
    ASSERT_EQ(::chmod(folder.Path("closed").c_str(), 0755), 0);
#endif
}

// A pipe or a device as a source: refused at once, never waited on, whether or not a writer
// holds the pipe open. Each case runs in a child whose alarm ends an open or read that waits.
TEST(InputFile, PipesAndDevicesAreRefusedWithoutWaiting) {
#ifdef _WIN32
    GTEST_SKIP() << "fork, alarm and mkfifo are POSIX only; Windows devices and pipes are in "
                 << "WindowsFileSystemTest";
#else
    test::Temp_Folder folder;
    ASSERT_EQ(::mkfifo(folder.Path("pipe").c_str(), 0644), 0);
    const struct {
        const char* Name;
        std::string Path;
        bool Writer; // a writer holds the pipe open, writing nothing
    } cases[] = {
        {"pipe without a writer", folder.Path("pipe"), false},
        {"pipe with a silent writer", folder.Path("pipe"), true},
        {"endless device", "/dev/zero", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const int status = test::Run_In_Child([&] {
            ::alarm(10);
            int writer = -1;
            if (c.Writer) {
                const int reader = ::open(c.Path.c_str(), O_RDONLY | O_NONBLOCK);
                writer = ::open(c.Path.c_str(), O_WRONLY | O_NONBLOCK);
                ::close(reader);
                if (writer < 0)
                    return int(Child_Setup);
            }
            const int input = Child_Expect_Io_Error(
                [&] { platform::Input_File file(c.Path); }, "Not a regular file");
            if (input != Child_Ok)
                return 10 + input;
            const int whole = Child_Expect_Io_Error([&] { platform::Read_File(c.Path); },
                                                    "Not a regular file");
            if (whole != Child_Ok)
                return 20 + whole;
            if (platform::Input_File::Open_If_Exists(c.Path) ||
                platform::Read_File_If_Exists(c.Path, 16))
                return 30;
            return int(Child_Ok);
        });
        EXPECT_EQ(status, Child_Ok);
    }
#endif
}

TEST(InputFile, ShortReadsAndEof) {
    test::Temp_Folder folder;
    Bytes content = Pattern(10, 1);
    test::Write_Bytes(folder.Path("ten.bin"), content);

    platform::Input_File file(folder.Path("ten.bin"));
    EXPECT_EQ(file.Size(), 10);
    EXPECT_EQ(file.Size_At_Open(), 10);
    EXPECT_FALSE(file.Eof());
    std::uint8_t buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 0), 0u);
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(Bytes(buffer, buffer + 4), Bytes(content.begin(), content.begin() + 4));
    EXPECT_FALSE(file.Eof());
    EXPECT_EQ(file.Read(buffer, 16), 6u) << "short read at the end is not an error";
    EXPECT_EQ(Bytes(buffer, buffer + 6), Bytes(content.begin() + 4, content.end()));
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(file.Read(buffer, 16), 0u);
    EXPECT_TRUE(file.Eof());

    test::Write_Bytes(folder.Path("empty.bin"), {});
    platform::Input_File empty(folder.Path("empty.bin"));
    EXPECT_EQ(empty.Size(), 0);
    EXPECT_TRUE(empty.Eof());
    EXPECT_EQ(empty.Read(buffer, 16), 0u);
}

TEST(InputFile, OpenFailuresNameTheirCause) {
    test::Temp_Folder folder;
    test::Write_Bytes(folder.Path("file.bin"), {1});
    ASSERT_TRUE(test::Make_Folder(folder.Path("sub")));
    const std::pair<std::string, std::string> cases[] = {
        {folder.Path("missing.bin"), "File not found"},
        {folder.Path("no folder/missing.bin"), "Invalid filename"},
        {folder.Path("file.bin/missing.bin"), "Invalid filename"},
        {folder.Path("sub"), "File access denied"},
    };
    for (const auto& [path, text] : cases) {
        SCOPED_TRACE(path);
        Expect_Io_Error([&, path = path] { platform::Input_File file(path); }, text);
        Expect_Io_Error([&, path = path] { platform::Read_File(path); }, text);
    }
}

// The end of a file follows its current size, while the size taken at the open stays.
TEST(InputFile, EndFollowsTheFileAsItChanges) {
    test::Temp_Folder folder;
    std::string path = folder.Path("growing.bin");
    test::Write_Bytes(path, {1, 2, 3, 4});

    platform::Input_File file(path);
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    // Between two reads, the file grows.
    test::Write_Bytes(path, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(file.Read(buffer, 8), 2u);
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(buffer[1], 6);
    EXPECT_TRUE(file.Eof());
    test::Write_Bytes(path, Bytes(9, 0));
    EXPECT_FALSE(file.Eof()) << "the end follows the file's current size";
    EXPECT_EQ(file.Size(), 9);
    EXPECT_EQ(file.Size_At_Open(), 4);
}

// What arrived and the size at the open: up to the limit, and one byte past the size where the
// limit allows, so that a caller sees a file that grew.
TEST(ReadFile, ReadsWholeFileOrUpToLimit) {
    test::Temp_Folder folder;
    Bytes content = Pattern(100, 7);
    test::Write_Bytes(folder.Path("f.bin"), content);
    const std::pair<std::size_t, std::size_t> limits[] = {
        {static_cast<std::size_t>(-1), 100}, {10, 10}, {100, 100}, {101, 100}, {1000, 100}, {0, 0}};
    for (const auto& [limit, arrived] : limits) {
        SCOPED_TRACE(limit);
        for (bool if_exists : {false, true}) {
            const platform::File_Contents file =
                if_exists ? *platform::Read_File_If_Exists(folder.Path("f.bin"), limit)
                          : platform::Read_File(folder.Path("f.bin"), limit);
            EXPECT_EQ(file.Size_At_Open, 100);
            EXPECT_TRUE(test::Bytes_Equal(
                Bytes(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(arrived)),
                file.Bytes));
        }
    }
    test::Write_Bytes(folder.Path("empty.bin"), {});
    EXPECT_TRUE(platform::Read_File(folder.Path("empty.bin")).Bytes.empty());
    EXPECT_FALSE(platform::Read_File_If_Exists(folder.Path("missing.bin"), 10));
    EXPECT_FALSE(platform::Read_File_If_Exists(folder.Path(""), 10));
}

TEST(ReadOnlyAttribute, IsOwnerWritePermission) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits (chmod) are POSIX; the Windows read-only attribute is in "
                 << "WindowsFileSystemTest";
#else
    test::Temp_Folder folder;
    std::string path = folder.Path("f.bin");
    test::Write_Bytes(path, {1});
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    EXPECT_FALSE(platform::Is_Read_Only(path));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_TRUE(platform::Is_Read_Only(path));
    platform::Clear_Read_Only(path);
    EXPECT_FALSE(platform::Is_Read_Only(path));
    EXPECT_EQ(Mode_Of(path), 0644u) << "only the owner's write permission is added";

    Expect_Io_Error([&] { platform::Is_Read_Only(folder.Path("missing")); }, "File not found");
    Expect_Io_Error([&] { platform::Clear_Read_Only(folder.Path("missing")); }, "File not found");
#endif
}

TEST(FolderOf, KeepsTrailingSeparator) {
    EXPECT_EQ(platform::Folder_Of("/a/b/c.bin"), "/a/b/");
    EXPECT_EQ(platform::Folder_Of("/c.bin"), "/");
    EXPECT_EQ(platform::Folder_Of("c.bin"), "");
    EXPECT_EQ(platform::Folder_Of("a/"), "a/");
}

// ---------------------------------------------------------------------------------------------
// Replacing files

TEST(ReplacingFile, NewFileGetsDefaultModeAfterUmask) {
#ifdef _WIN32
    GTEST_SKIP() << "umask and permission bits are POSIX only";
#else
    for (mode_t mask : {mode_t(022), mode_t(027), mode_t(077), mode_t(002)}) {
        SCOPED_TRACE(::testing::Message() << "umask 0" << std::oct << mask);
        test::Temp_Folder folder;
        Bytes content = Pattern(5000, 3);
        {
            Umask_Scope scope(mask);
            platform::Replace_File(folder.Path("new.bin"), content);
        }
        EXPECT_EQ(Mode_Of(folder.Path("new.bin")), 0666u & ~mask);
        EXPECT_TRUE(test::Bytes_Equal(content, test::Read_Bytes(folder.Path("new.bin"))));
        EXPECT_EQ(folder.Entries(), (Names{"new.bin"}));
    }
#endif
}

TEST(ReplacingFile, ExistingFileKeepsItsMode) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits are POSIX; Windows attributes are in WindowsFileSystemTest";
#else
    for (mode_t mode : {mode_t(0600), mode_t(0604), mode_t(0755), mode_t(0620)}) {
        SCOPED_TRACE(::testing::Message() << "mode 0" << std::oct << mode);
        test::Temp_Folder folder;
        std::string path = folder.Path("old.bin");
        test::Write_Bytes(path, Pattern(300, 1));
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        Bytes content = Pattern(20, 9);
        platform::Replace_File(path, content);
        EXPECT_EQ(Mode_Of(path), mode);
        EXPECT_TRUE(test::Bytes_Equal(content, test::Read_Bytes(path)));
        EXPECT_EQ(folder.Entries(), (Names{"old.bin"}));
    }
#endif
}

TEST(ReplacingFile, SymbolicLinkReplacesItsTargetAndStaysALink) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
    test::Temp_Folder folder;
    test::Temp_Folder other;
    test::Write_Bytes(folder.Path("target.bin"), Pattern(50, 1));
    test::Write_Bytes(other.Path("far.bin"), Pattern(50, 2));
    ASSERT_EQ(::symlink("target.bin", folder.Path("near-link").c_str()), 0);
    ASSERT_EQ(::symlink(other.Path("far.bin").c_str(), folder.Path("far-link").c_str()), 0);
    ASSERT_EQ(::symlink("near-link", folder.Path("chain-link").c_str()), 0);

    const std::pair<std::string, std::string> cases[] = {
        {"near-link", folder.Path("target.bin")},
        {"far-link", other.Path("far.bin")},
        {"chain-link", folder.Path("target.bin")},
    };
    std::uint8_t seed = 10;
    for (const auto& [link, target] : cases) {
        SCOPED_TRACE(link);
        Bytes content = Pattern(64, seed++);
        platform::Replace_File(folder.Path(link), content);
        EXPECT_TRUE(Is_Link(folder.Path(link)));
        EXPECT_FALSE(Is_Link(target));
        EXPECT_TRUE(test::Bytes_Equal(content, test::Read_Bytes(target)));
    }
    EXPECT_TRUE(Is_Link(folder.Path("near-link")));
    EXPECT_EQ(folder.Entries(), (Names{"chain-link", "far-link", "near-link", "target.bin"}));
    EXPECT_EQ(other.Entries(), (Names{"far.bin"}));
#endif
}

TEST(ReplacingFile, RefusalsLeaveEverythingAsItWas) {
    test::Temp_Folder folder;
    Bytes old = Pattern(40, 5);
    test::Write_Bytes(folder.Path("read-only.bin"), old);
#ifdef _WIN32
    test::Make_Read_Only(folder.Path("read-only.bin"));
#else
    ASSERT_EQ(::chmod(folder.Path("read-only.bin").c_str(), 0444), 0);
#endif
    test::Write_Bytes(folder.Path("file.bin"), old);
    ASSERT_TRUE(test::Make_Folder(folder.Path("sub")));
    const Names before = folder.Entries();

    const std::pair<std::string, std::string> cases[] = {
        {"read-only.bin", "File access denied"},
        {"sub", "File access denied"},
        {"no folder/new.bin", "Invalid filename"},
        {"file.bin/new.bin", "Invalid filename"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // Refused by the constructor, before a single byte is written.
        Expect_Io_Error([&, name = name] { platform::Replacing_File file(folder.Path(name)); },
                        text);
        Expect_Io_Error(
            [&, name = name] { platform::Replace_File(folder.Path(name), Pattern(10, 1)); }, text);
        EXPECT_EQ(folder.Entries(), before) << "a temporary file was left";
    }
    EXPECT_TRUE(test::Bytes_Equal(old, test::Read_Bytes(folder.Path("read-only.bin"))));
#ifdef _WIN32
    EXPECT_TRUE(platform::Is_Read_Only(folder.Path("read-only.bin")));
#else
    EXPECT_EQ(Mode_Of(folder.Path("read-only.bin")), 0444u);
#endif
    EXPECT_TRUE(test::Bytes_Equal(old, test::Read_Bytes(folder.Path("file.bin"))));
}

TEST(ReplacingFile, DestinationChangesOnlyAtCommit) {
    test::Temp_Folder folder;
    std::string path = folder.Path("file.bin");
    Bytes old = Pattern(100, 1);
    test::Write_Bytes(path, old);
    Bytes content = Pattern(3000, 2);
    {
        platform::Replacing_File file(path);
        file.Write(content.data(), 1000);
        file.Write(content.data() + 1000, 2000);
        EXPECT_TRUE(test::Bytes_Equal(old, test::Read_Bytes(path))) << "changed before Commit";
        EXPECT_EQ(folder.Entries().size(), 2u) << "the new content goes to a temporary file";
        file.Commit();
    }
    EXPECT_TRUE(test::Bytes_Equal(content, test::Read_Bytes(path)));
    EXPECT_EQ(folder.Entries(), (Names{"file.bin"}));

    {
        platform::Replacing_File file(path);
        file.Write(Pattern(10, 3));
        // Abandoned without Commit.
    }
    EXPECT_TRUE(test::Bytes_Equal(content, test::Read_Bytes(path)));
    EXPECT_EQ(folder.Entries(), (Names{"file.bin"}));

    platform::Replace_File(path, {});
    EXPECT_TRUE(test::Read_Bytes(path).empty());
}

// A folder that takes the destination's name after the writer started: the rename fails,
// nothing is replaced and no temporary file is left.
TEST(ReplacingFile, FailureAtCommitLeavesNothingBehind) {
    test::Temp_Folder folder;
    const std::string path = folder.Path("out.bin");
    try {
        platform::Replacing_File file(path);
        file.Write(Pattern(100, 1));
        ASSERT_TRUE(test::Make_Folder(path));
        file.Commit();
        ADD_FAILURE() << "a folder was replaced";
    } catch (const platform::IoError& e) {
        EXPECT_STREQ(e.what(), "File access denied");
    }
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(folder.Entries(), (Names{"out.bin"}));
}

// The temporary file's name is cut so that it fits beside a destination whose name is as long as
// the system allows, without splitting a character.
TEST(ReplacingFile, LongestFileNameStillSaves) {
    test::Temp_Folder folder;
    std::string accented;
    for (int i = 0; i < 127; ++i)
        accented += "\xC3\xA9"; // "é"
    const std::string names[] = {std::string(255, 'n'), accented + "x"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        ASSERT_EQ(name.size(), 255u);
        const Bytes content = Pattern(500, 3);
        platform::Replace_File(folder.Path(name), content);
        EXPECT_TRUE(test::Bytes_Equal(content, test::Read_Bytes(folder.Path(name))));
        platform::Replace_File(folder.Path(name), Pattern(20, 4));
        EXPECT_TRUE(test::Bytes_Equal(Pattern(20, 4), test::Read_Bytes(folder.Path(name))));
        EXPECT_EQ(folder.Entries(), (Names{name}));
        test::Remove_File(folder.Path(name));
    }
}

// Interrupted while writing, a program that asked for it removes its temporary files and then
// dies of the signal as it would have; the destination keeps its old content.
TEST(ReplacingFile, FatalSignalRemovesTemporaryFiles) {
#ifdef _WIN32
    GTEST_SKIP() << "fork and kill are POSIX only; Ctrl-C under Wine is tested by "
                 << "tests/windows/interrupt-test.sh";
#else
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        test::Temp_Folder folder;
        const std::string path = folder.Path("out.bin");
        test::Write_Bytes(path, Pattern(10, 1));
        const int status = test::Run_In_Child([&] {
            platform::Remove_Temporary_Files_On_Signals();
            platform::Replacing_File first(path);
            platform::Replacing_File second(folder.Path("other.bin"));
            first.Write(Pattern(1000, 2));
            if (folder.Entries().size() != 3)
                return int(Child_Setup);
            ::kill(::getpid(), signal_number);
            return int(Child_No_Error);
        });
        EXPECT_EQ(status, 128 + signal_number);
        EXPECT_EQ(folder.Entries(), (Names{"out.bin"}));
        EXPECT_TRUE(test::Bytes_Equal(Pattern(10, 1), test::Read_Bytes(path)));
    }
#endif
}

TEST(ReplacingFile, FullDiskKeepsOldContent) {
#ifdef _WIN32
    GTEST_SKIP() << "mounting a small tmpfs is Linux only";
#else
    if (!test::Running_As_Root())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    test::Temp_Folder folder;
    std::string disk = folder.Path("disk");
    ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
    Tmpfs_Mount mount(disk, "size=64k,mode=0755");
    if (!mount.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(mount.Error());

    std::string path = disk + "/file.bin";
    Bytes old = Pattern(1000, 4);
    test::Write_Bytes(path, old);

    Expect_Io_Error([&] { platform::Replace_File(path, Pattern(256 * 1024, 6)); }, "I/O error 28");
    EXPECT_TRUE(test::Bytes_Equal(old, test::Read_Bytes(path)));

    // The same through the object, written in blocks, then abandoned by the exception.
    try {
        platform::Replacing_File file(path);
        Bytes block = Pattern(16 * 1024, 8);
        for (int i = 0; i < 16; ++i)
            file.Write(block);
        file.Commit();
        ADD_FAILURE() << "256 KiB fitted on a 64 KiB disk";
    } catch (const platform::IoError& e) {
        EXPECT_EQ(e.Error_Code(), ENOSPC);
        EXPECT_EQ(std::string(e.what()), "I/O error 28");
    }
    EXPECT_TRUE(test::Bytes_Equal(old, test::Read_Bytes(path)));

    EXPECT_EQ(Entries_Of(disk), (Names{"file.bin"})) << "a temporary file was left";
#endif
}

TEST(ReplacingFile, FolderWithoutWritePermissionIsAccessDenied) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits, fork and setuid are POSIX only";
#else
    test::Temp_Folder folder;
    // Others may enter the test's folder but not write in "locked"; its owner may not either.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    std::string locked = folder.Path("locked");
    ASSERT_EQ(::mkdir(locked.c_str(), 0755), 0);
    Bytes old = Pattern(30, 2);
    test::Write_Bytes(locked + "/existing.bin", old);
    ASSERT_EQ(::chmod((locked + "/existing.bin").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);

    const std::string names[] = {"new.bin", "existing.bin"};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        int status = test::Run_In_Child([&] {
            // Root ignores permission bits.
            if (!test::Leave_Root_In_Child())
                return int(Child_Setup);
            return Child_Expect_Io_Error(
                [&] { platform::Replace_File(locked + "/" + name, Pattern(10, 1)); },
                "File access denied");
        });
        EXPECT_EQ(status, Child_Ok);
    }
    EXPECT_TRUE(test::Bytes_Equal(old, test::Read_Bytes(locked + "/existing.bin")));
    EXPECT_EQ(Entries_Of(locked), (Names{"existing.bin"}));
#endif
}

TEST(FileLayer, TooManyOpenFiles) {
#ifdef _WIN32
    GTEST_SKIP() << "setrlimit and fork are POSIX only";
#else
    test::Temp_Folder folder;
    test::Write_Bytes(folder.Path("file.bin"), Pattern(10, 1));
    int status = test::Run_In_Child([&] {
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
            return int(Child_Setup);
        limit.rlim_cur = 64;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return int(Child_Setup);
        while (::open("/dev/null", O_RDONLY) >= 0) {
        }
        if (errno != EMFILE)
            return int(Child_Setup);
        int input = Child_Expect_Io_Error(
            [&] { platform::Input_File file(folder.Path("file.bin")); }, "Too many open files");
        if (input != Child_Ok)
            return 10 + input;
        int output = Child_Expect_Io_Error(
            [&] { platform::Replace_File(folder.Path("file.bin"), Pattern(5, 5)); },
            "Too many open files");
        if (output != Child_Ok)
            return 20 + output;
        return int(Child_Ok);
    });
    EXPECT_EQ(status, Child_Ok);
    EXPECT_TRUE(test::Bytes_Equal(Pattern(10, 1), test::Read_Bytes(folder.Path("file.bin"))));
    EXPECT_EQ(folder.Entries(), (Names{"file.bin"}));
#endif
}

} // namespace
