// The file layer against real failures of the operating system: no mocks. Only a flush to disk
// that fails is made to (support/FailingFsync.h), since no file system here fails one on demand.
#include <algorithm>
#include <atomic>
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

#ifndef _WIN32
#include "support/FailingFsync.h"
#endif

#ifndef _WIN32
namespace test {
extern std::atomic<int> modeBeforeFirstFchmod; // ModesSeen.cpp
}
#endif

namespace {

using test::Bytes;
using Names = std::vector<std::string>;

template <typename Action> void expectIoError(Action&& action, const std::string& text) {
    try {
        action();
        ADD_FAILURE() << "no error, expected \"" << text << "\"";
    } catch (const platform::IoError& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

#ifndef _WIN32
mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Sorted names in a folder, hidden temporary files included.
Names entriesOf(const std::string& folder) {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool isLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}
#endif

Bytes pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 13);
    return bytes;
}

#ifndef _WIN32
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : m_previous(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_previous); }

private:
    mode_t m_previous;
};
#endif

#ifndef _WIN32
// A small tmpfs, unmounted when the scope ends whatever the test's assertions did.
class TmpfsMount {
public:
    TmpfsMount(const std::string& where, const std::string& options) : m_where(where) {
        m_mounted = ::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!m_mounted)
            m_error = errno;
    }
    ~TmpfsMount() {
        if (m_mounted && ::umount(m_where.c_str()) != 0)
            ::umount2(m_where.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    int error() const { return m_error; }

private:
    std::string m_where;
    bool m_mounted = false;
    int m_error = 0;
};
#endif

// Exit codes of the child processes below.
enum ChildStatus { ChildOk = 0, ChildNoError = 1, ChildWrongText = 2, ChildSetup = 3 };

// Run in a child: the text of the IoError that `action` throws, judged as an exit code.
template <typename Action> int childExpectIoError(Action&& action, const std::string& text) {
    try {
        action();
        return ChildNoError;
    } catch (const platform::IoError& e) {
        return std::string(e.what()) == text ? ChildOk : ChildWrongText;
    }
}

// ---------------------------------------------------------------------------------------------
// Existence and reading

TEST(FileExists, OnlyRegularFilesCount) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links and named pipes (mkfifo) are POSIX cases; Windows devices and "
                 << "pipes are in WindowsFileSystemTest";
#else
    test::TempFolder folder;
    test::writeBytes(folder.path("file.bin"), {1, 2, 3});
    ASSERT_EQ(::mkdir(folder.path("sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("file.bin", folder.path("link").c_str()), 0);
    ASSERT_EQ(::symlink("gone.bin", folder.path("dangling").c_str()), 0);

    const std::pair<std::string, bool> cases[] = {
        {folder.path("file.bin"), true},    {folder.path("sub"), false},
        {folder.path("sub/"), false},       {folder.path("missing.bin"), false},
        {folder.path("link"), true},        {folder.path("dangling"), false},
        {folder.path("file.bin/x"), false}, {"", false},
    };
    ASSERT_EQ(::mkfifo(folder.path("pipe").c_str(), 0644), 0);
    for (const auto& [path, exists] : cases)
        EXPECT_EQ(platform::fileExists(path), exists) << path;
    EXPECT_FALSE(platform::fileExists(folder.path("pipe")));
#endif
}

// Opening only what fileExists accepts, in one step: the same answer for every kind of path, a
// pipe without a writer refused rather than waited on, and the size taken at the open.
TEST(InputFile, OpenIfExistsAgreesWithFileExists) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links and named pipes (mkfifo) are POSIX cases; the Windows kinds "
                 << "are in WindowsFileSystemTest";
#else
    test::TempFolder folder;
    test::writeBytes(folder.path("file.bin"), {1, 2, 3});
    ASSERT_EQ(::mkdir(folder.path("sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("file.bin", folder.path("link").c_str()), 0);
    ASSERT_EQ(::symlink("gone.bin", folder.path("dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo(folder.path("pipe").c_str(), 0644), 0);
    const std::string names[] = {"file.bin", "sub",  "sub/",       "missing.bin", "link",
                                 "dangling", "pipe", "file.bin/x", "no folder/x"};
    for (const auto& name : names) {
        const std::string path = folder.path(name);
        SCOPED_TRACE(path);
        auto file = platform::InputFile::openIfExists(path);
        ASSERT_EQ(file.has_value(), platform::fileExists(path));
        if (file) {
            EXPECT_EQ(file->sizeAtOpen(), 3);
            std::uint8_t buffer[8] = {};
            EXPECT_EQ(file->read(buffer, sizeof buffer), 3u);
            EXPECT_EQ(buffer[2], 3);
        }
    }
    EXPECT_FALSE(platform::InputFile::openIfExists(""));
#endif
}

// An existing file that cannot be read is an error, not a missing file; a file hidden behind a
// folder that may not be searched is missing, as fileExists sees it.
TEST(InputFile, OpenIfExistsTellsUnreadableFromHidden) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits, fork and setuid are POSIX only";
#else
    test::TempFolder folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    test::writeBytes(folder.path("secret.bin"), {1});
    ASSERT_EQ(::chmod(folder.path("secret.bin").c_str(), 0200), 0);
    ASSERT_EQ(::mkdir(folder.path("closed").c_str(), 0755), 0);
    test::writeBytes(folder.path("closed/inside.bin"), {1});
    ASSERT_EQ(::chmod(folder.path("closed").c_str(), 0600), 0);
    int status = test::runInChild([&] {
        // Root ignores permission bits.
        if (!test::leaveRootInChild())
            return int(ChildSetup);
        if (platform::fileExists(folder.path("closed/inside.bin")) ||
            platform::InputFile::openIfExists(folder.path("closed/inside.bin")))
            return 10;
        return childExpectIoError(
            [&] { platform::InputFile::openIfExists(folder.path("secret.bin")); },
            "File access denied");
    });
    EXPECT_EQ(status, ChildOk);
    ASSERT_EQ(::chmod(folder.path("closed").c_str(), 0755), 0);
#endif
}

// A pipe or a device as a source: refused at once, never waited on, whether or not a writer
// holds the pipe open. Each case runs in a child whose alarm ends an open or read that waits.
TEST(InputFile, PipesAndDevicesAreRefusedWithoutWaiting) {
#ifdef _WIN32
    GTEST_SKIP() << "fork, alarm and mkfifo are POSIX only; Windows devices and pipes are in "
                 << "WindowsFileSystemTest";
#else
    test::TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.path("pipe").c_str(), 0644), 0);
    const struct {
        const char* name;
        std::string path;
        bool writer; // a writer holds the pipe open, writing nothing
    } cases[] = {
        {"pipe without a writer", folder.path("pipe"), false},
        {"pipe with a silent writer", folder.path("pipe"), true},
        {"endless device", "/dev/zero", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = test::runInChild([&] {
            ::alarm(10);
            int writer = -1;
            if (c.writer) {
                const int reader = ::open(c.path.c_str(), O_RDONLY | O_NONBLOCK);
                writer = ::open(c.path.c_str(), O_WRONLY | O_NONBLOCK);
                ::close(reader);
                if (writer < 0)
                    return int(ChildSetup);
            }
            const int input =
                childExpectIoError([&] { platform::InputFile file(c.path); }, "Not a regular file");
            if (input != ChildOk)
                return 10 + input;
            const int whole =
                childExpectIoError([&] { platform::readFile(c.path); }, "Not a regular file");
            if (whole != ChildOk)
                return 20 + whole;
            if (platform::InputFile::openIfExists(c.path) || platform::readFileIfExists(c.path, 16))
                return 30;
            return int(ChildOk);
        });
        EXPECT_EQ(status, ChildOk);
    }
#endif
}

TEST(InputFile, ShortReadsAndEof) {
    test::TempFolder folder;
    Bytes content = pattern(10, 1);
    test::writeBytes(folder.path("ten.bin"), content);

    platform::InputFile file(folder.path("ten.bin"));
    EXPECT_EQ(file.size(), 10);
    EXPECT_EQ(file.sizeAtOpen(), 10);
    EXPECT_FALSE(file.eof());
    std::uint8_t buffer[16] = {};
    EXPECT_EQ(file.read(buffer, 0), 0u);
    EXPECT_EQ(file.read(buffer, 4), 4u);
    EXPECT_EQ(Bytes(buffer, buffer + 4), Bytes(content.begin(), content.begin() + 4));
    EXPECT_FALSE(file.eof());
    EXPECT_EQ(file.read(buffer, 16), 6u) << "short read at the end is not an error";
    EXPECT_EQ(Bytes(buffer, buffer + 6), Bytes(content.begin() + 4, content.end()));
    EXPECT_TRUE(file.eof());
    EXPECT_EQ(file.read(buffer, 16), 0u);
    EXPECT_TRUE(file.eof());

    test::writeBytes(folder.path("empty.bin"), {});
    platform::InputFile empty(folder.path("empty.bin"));
    EXPECT_EQ(empty.size(), 0);
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.read(buffer, 16), 0u);
}

TEST(InputFile, OpenFailuresNameTheirCause) {
    test::TempFolder folder;
    test::writeBytes(folder.path("file.bin"), {1});
    ASSERT_TRUE(test::makeFolder(folder.path("sub")));
    const std::pair<std::string, std::string> cases[] = {
        {folder.path("missing.bin"), "File not found"},
        {folder.path("no folder/missing.bin"), "Invalid filename"},
        {folder.path("file.bin/missing.bin"), "Invalid filename"},
        {folder.path("sub"), "File access denied"},
    };
    for (const auto& [path, text] : cases) {
        SCOPED_TRACE(path);
        expectIoError([&, path = path] { platform::InputFile file(path); }, text);
        expectIoError([&, path = path] { platform::readFile(path); }, text);
    }
}

// The end of a file follows its current size, while the size taken at the open stays.
TEST(InputFile, EndFollowsTheFileAsItChanges) {
    test::TempFolder folder;
    std::string path = folder.path("growing.bin");
    test::writeBytes(path, {1, 2, 3, 4});

    platform::InputFile file(path);
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(file.read(buffer, 4), 4u);
    // Between two reads, the file grows.
    test::writeBytes(path, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(file.read(buffer, 8), 2u);
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(buffer[1], 6);
    EXPECT_TRUE(file.eof());
    test::writeBytes(path, Bytes(9, 0));
    EXPECT_FALSE(file.eof()) << "the end follows the file's current size";
    EXPECT_EQ(file.size(), 9);
    EXPECT_EQ(file.sizeAtOpen(), 4);
}

// What arrived and the size at the open: up to the limit, and one byte past the size where the
// limit allows, so that a caller sees a file that grew.
TEST(ReadFile, ReadsWholeFileOrUpToLimit) {
    test::TempFolder folder;
    Bytes content = pattern(100, 7);
    test::writeBytes(folder.path("f.bin"), content);
    const std::pair<std::size_t, std::size_t> limits[] = {
        {static_cast<std::size_t>(-1), 100}, {10, 10}, {100, 100}, {101, 100}, {1000, 100}, {0, 0}};
    for (const auto& [limit, arrived] : limits) {
        SCOPED_TRACE(limit);
        for (bool ifExists : {false, true}) {
            const platform::FileContents file =
                ifExists ? *platform::readFileIfExists(folder.path("f.bin"), limit)
                         : platform::readFile(folder.path("f.bin"), limit);
            EXPECT_EQ(file.sizeAtOpen, 100);
            EXPECT_TRUE(test::bytesEqual(
                Bytes(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(arrived)),
                file.bytes));
        }
    }
    test::writeBytes(folder.path("empty.bin"), {});
    EXPECT_TRUE(platform::readFile(folder.path("empty.bin")).bytes.empty());
    EXPECT_FALSE(platform::readFileIfExists(folder.path("missing.bin"), 10));
    EXPECT_FALSE(platform::readFileIfExists(folder.path(""), 10));
}

TEST(ReadOnlyAttribute, IsOwnerWritePermission) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits (chmod) are POSIX; the Windows read-only attribute is in "
                 << "WindowsFileSystemTest";
#else
    test::TempFolder folder;
    std::string path = folder.path("f.bin");
    test::writeBytes(path, {1});
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    EXPECT_FALSE(platform::isReadOnly(path));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_TRUE(platform::isReadOnly(path));
    platform::clearReadOnly(path);
    EXPECT_FALSE(platform::isReadOnly(path));
    EXPECT_EQ(modeOf(path), 0644u) << "only the owner's write permission is added";

    expectIoError([&] { platform::isReadOnly(folder.path("missing")); }, "File not found");
    expectIoError([&] { platform::clearReadOnly(folder.path("missing")); }, "File not found");
#endif
}

TEST(FolderOf, KeepsTrailingSeparator) {
    EXPECT_EQ(platform::folderOf("/a/b/c.bin"), "/a/b/");
    EXPECT_EQ(platform::folderOf("/c.bin"), "/");
    EXPECT_EQ(platform::folderOf("c.bin"), "");
    EXPECT_EQ(platform::folderOf("a/"), "a/");
}

TEST(PathParts, JoinedAndWithoutExtension) {
    const std::pair<std::pair<const char*, const char*>, const char*> joined[] = {
        {{"parts", "alder"}, "parts/alder"},
        {{"parts/", "alder"}, "parts/alder"},
        {{"", "alder"}, "alder"},
        {{"/", "alder"}, "/alder"},
#ifdef _WIN32
        {{"C:\\parts\\", "alder"}, "C:\\parts\\alder"},
        {{"C:\\parts", "alder"}, "C:\\parts/alder"},
#endif
    };
    for (const auto& [parts, path] : joined)
        EXPECT_EQ(platform::pathIn(parts.first, parts.second), path) << parts.first;

    const std::pair<const char*, const char*> names[] = {
        {"tracks/ridge.v2.img", "ridge.v2"},
        {"alder.img", "alder"},
        {"alder", "alder"},
        {"tracks.d/alder", "alder"},
        {".hidden", ".hidden"},
        {"x/.hidden.img", ".hidden"},
        {"a.", "a"},
        {"..", ".."},
#ifdef _WIN32
        {"C:\\tracks.d\\alder.img", "alder"},
#endif
    };
    for (const auto& [path, name] : names)
        EXPECT_EQ(platform::nameWithoutExtension(path), name) << path;
}

#ifndef _WIN32
// A data folder is for its owner only; other folders are made as mkdir(1) makes them: 0777 less
// the umask, whatever the umask is.
TEST(MakeFolders, NewFoldersGetTheAccessAskedFor) {
    const struct {
        mode_t umask;
        mode_t own;
        mode_t usual;
    } cases[] = {{022, 0700, 0755},
                 {002, 0700, 0775},
                 {0, 0700, 0777},
                 {027, 0700, 0750},
                 {077, 0700, 0700}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "umask 0" << std::oct << c.umask);
        test::TempFolder folder;
        {
            UmaskScope scope(c.umask);
            platform::makeFolders(folder.path("own/inner"));
            platform::makeFolders(folder.path("usual/inner"), platform::NewFolders::Usual);
        }
        EXPECT_EQ(c.own, modeOf(folder.path("own/inner")));
        EXPECT_EQ(c.own, modeOf(folder.path("own")));
        EXPECT_EQ(c.usual, modeOf(folder.path("usual/inner")));
        EXPECT_EQ(c.usual, modeOf(folder.path("usual")));
    }
}
#endif

// ---------------------------------------------------------------------------------------------
// Replacing files

TEST(ReplacingFile, NewFileGetsDefaultModeAfterUmask) {
#ifdef _WIN32
    GTEST_SKIP() << "umask and permission bits are POSIX only";
#else
    for (mode_t mask : {mode_t(022), mode_t(027), mode_t(077), mode_t(002)}) {
        SCOPED_TRACE(::testing::Message() << "umask 0" << std::oct << mask);
        test::TempFolder folder;
        Bytes content = pattern(5000, 3);
        {
            UmaskScope scope(mask);
            platform::replaceFile(folder.path("new.bin"), content);
        }
        EXPECT_EQ(modeOf(folder.path("new.bin")), 0666u & ~mask);
        EXPECT_TRUE(test::bytesEqual(content, test::readBytes(folder.path("new.bin"))));
        EXPECT_EQ(folder.entries(), (Names{"new.bin"}));
    }
#endif
}

TEST(ReplacingFile, ExistingFileKeepsItsMode) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits are POSIX; Windows attributes are in WindowsFileSystemTest";
#else
    for (mode_t mode : {mode_t(0600), mode_t(0604), mode_t(0755), mode_t(0620)}) {
        SCOPED_TRACE(::testing::Message() << "mode 0" << std::oct << mode);
        test::TempFolder folder;
        std::string path = folder.path("old.bin");
        test::writeBytes(path, pattern(300, 1));
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        Bytes content = pattern(20, 9);
        platform::replaceFile(path, content);
        EXPECT_EQ(modeOf(path), mode);
        EXPECT_TRUE(test::bytesEqual(content, test::readBytes(path)));
        EXPECT_EQ(folder.entries(), (Names{"old.bin"}));
    }
#endif
}

// Set-user-id, set-group-id and sticky bits are part of the mode a replacement keeps, whoever
// owns the file. (An owner who is not root: OwnersSetIdBitsSurviveTheNewContent.)
TEST(ReplacingFile, ExistingFileKeepsItsSpecialModeBitsAsRoot) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits are POSIX; Windows attributes are in WindowsFileSystemTest";
#else
    if (!test::runningAsRoot())
        GTEST_SKIP() << "setting set-user-id on a file and keeping it through a write needs root";
    for (mode_t mode : {mode_t(04755), mode_t(02755), mode_t(01777), mode_t(06750), mode_t(07777),
                        mode_t(04444)}) {
        SCOPED_TRACE(::testing::Message() << "mode 0" << std::oct << mode);
        for (const auto readOnly :
             {platform::ReadOnlyDestination::Refuse, platform::ReadOnlyDestination::Overwrite}) {
            test::TempFolder folder;
            const std::string path = folder.path("old.bin");
            test::writeBytes(path, pattern(300, 1));
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
            ASSERT_EQ(modeOf(path), mode);
            const Bytes content = pattern(20, 9);
            if ((mode & S_IWUSR) == 0 && readOnly == platform::ReadOnlyDestination::Refuse) {
                expectIoError([&] { platform::replaceFile(path, content, readOnly); },
                              "File access denied");
                EXPECT_EQ(modeOf(path), mode);
                continue;
            }
            platform::replaceFile(path, content, readOnly);
            // Overwriting a read-only file gives back the owner's write permission, no more.
            const mode_t kept =
                readOnly == platform::ReadOnlyDestination::Overwrite ? (mode | S_IWUSR) : mode;
            EXPECT_EQ(modeOf(path), kept) << "0" << std::oct << modeOf(path);
            EXPECT_TRUE(test::bytesEqual(content, test::readBytes(path)));
            EXPECT_EQ(folder.entries(), (Names{"old.bin"}));
        }
    }
#endif
}

// A user replacing their own set-user-id or set-group-id file keeps those bits, although the
// system clears them when anyone but root writes to a file. While the content is written the
// temporary file already has the old file's permissions (never those of a new file, 0644 here),
// without the two bits. Run as the file's owner: as root, in a child that became nobody.
TEST(ReplacingFile, OwnersSetIdBitsSurviveTheNewContent) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits, fork and setuid are POSIX only";
#else
    test::TempFolder folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    const struct {
        mode_t mode;
        platform::ReadOnlyDestination readOnly;
        mode_t whileWriting;
        mode_t kept;
    } cases[] = {
        {04755, platform::ReadOnlyDestination::Refuse, 0755, 04755},
        {02750, platform::ReadOnlyDestination::Refuse, 0750, 02750},
        {06710, platform::ReadOnlyDestination::Refuse, 0710, 06710},
        {04700, platform::ReadOnlyDestination::Overwrite, 0700, 04700},
        // Overwriting a read-only file gives back the owner's write permission, no more.
        {06550, platform::ReadOnlyDestination::Overwrite, 0750, 06750},
    };
    // Exit codes of the child beyond ChildStatus: the bits did not stick when the test set them,
    // the temporary file was not found or had other bits while it was written.
    enum { NotSet = 10, NoTemporary = 11, WrongWhileWriting = 12 };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode 0" << std::oct << c.mode);
        const std::string subfolder = folder.path("mine" + std::to_string(++number));
        const std::string path = subfolder + "/old.bin";
        const Bytes content = pattern(2000, 9);
        const int status = test::runInChild([&] {
            if (!test::leaveRootInChild())
                return int(ChildSetup);
            UmaskScope scope(022);
            if (::mkdir(subfolder.c_str(), 0755) != 0)
                return int(ChildSetup);
            test::writeBytes(path, pattern(300, 1));
            if (::chmod(path.c_str(), c.mode) != 0)
                return int(ChildSetup);
            if (modeOf(path) != c.mode)
                return int(NotSet);
            platform::ReplacingFile file(path, c.readOnly);
            file.write(content);
            mode_t whileWriting = 0;
            for (const std::string& name : entriesOf(subfolder)) {
                if (name != "old.bin")
                    whileWriting = modeOf(subfolder + "/" + name);
            }
            if (whileWriting == 0)
                return int(NoTemporary);
            if (whileWriting != c.whileWriting)
                return int(WrongWhileWriting);
            file.commit();
            return int(ChildOk);
        });
        ASSERT_NE(status, int(ChildSetup));
        ASSERT_NE(status, int(NotSet));
        EXPECT_EQ(status, int(ChildOk));
        EXPECT_EQ(modeOf(path), c.kept) << "0" << std::oct << modeOf(path);
        EXPECT_TRUE(test::bytesEqual(content, test::readBytes(path)));
        EXPECT_EQ(entriesOf(subfolder), (Names{"old.bin"}));
    }
#endif
}

// The temporary that replaces an existing file is open to its owner alone from the moment it is
// made, whatever the umask, until it takes the old file's permissions: someone who opened it in
// between could read the new content later, however private the old file was. A file that is
// new keeps the mode the umask gives it.
TEST(ReplacingFile, TemporaryIsPrivateUntilItHasTheOldPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits are POSIX";
#else
    for (const mode_t mask : {mode_t(022), mode_t(002), mode_t(0)}) {
        SCOPED_TRACE(::testing::Message() << "umask 0" << std::oct << mask);
        UmaskScope scope(mask);
        test::TempFolder folder;
        const std::string path = folder.path("secret.bin");
        test::writeBytes(path, pattern(300, 1));
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        test::modeBeforeFirstFchmod = -1;
        platform::replaceFile(path, pattern(20, 9));
        EXPECT_EQ(test::modeBeforeFirstFchmod.load(), 0600)
            << "0" << std::oct << test::modeBeforeFirstFchmod.load();
        EXPECT_EQ(modeOf(path), mode_t(0600));

        const std::string fresh = folder.path("new.bin");
        platform::replaceFile(fresh, pattern(20, 9));
        EXPECT_EQ(modeOf(fresh), mode_t(0666 & ~mask));
    }
#endif
}

// Root replacing another user's file keeps that user as its owner, its group and its mode (set
// after the owner, since a change of owner may clear bits of it).
TEST(ReplacingFile, ExistingFileKeepsItsOwnerAndGroupAsRoot) {
#ifdef _WIN32
    GTEST_SKIP() << "owners and groups are POSIX";
#else
    if (!test::runningAsRoot())
        GTEST_SKIP() << "giving a file to another user needs root";
    // daemon's, bin's with daemon's group, and numbers that no account has.
    const std::pair<uid_t, gid_t> owners[] = {{1, 1}, {2, 1}, {54321, 54322}};
    for (const auto& [user, group] : owners) {
        SCOPED_TRACE(::testing::Message() << "owner " << user << ":" << group);
        test::TempFolder folder;
        const std::string path = folder.path("theirs.bin");
        test::writeBytes(path, pattern(300, 1));
        ASSERT_EQ(::chown(path.c_str(), user, group), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        const Bytes content = pattern(20, 9);
        platform::replaceFile(path, content);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, user);
        EXPECT_EQ(info.st_gid, group);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_TRUE(test::bytesEqual(content, test::readBytes(path)));
        EXPECT_EQ(folder.entries(), (Names{"theirs.bin"}));
    }
#endif
}

TEST(ReplacingFile, SymbolicLinkReplacesItsTargetAndStaysALink) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
    test::TempFolder folder;
    test::TempFolder other;
    test::writeBytes(folder.path("target.bin"), pattern(50, 1));
    test::writeBytes(other.path("far.bin"), pattern(50, 2));
    ASSERT_EQ(::symlink("target.bin", folder.path("near-link").c_str()), 0);
    ASSERT_EQ(::symlink(other.path("far.bin").c_str(), folder.path("far-link").c_str()), 0);
    ASSERT_EQ(::symlink("near-link", folder.path("chain-link").c_str()), 0);

    const std::pair<std::string, std::string> cases[] = {
        {"near-link", folder.path("target.bin")},
        {"far-link", other.path("far.bin")},
        {"chain-link", folder.path("target.bin")},
    };
    std::uint8_t seed = 10;
    for (const auto& [link, target] : cases) {
        SCOPED_TRACE(link);
        Bytes content = pattern(64, seed++);
        platform::replaceFile(folder.path(link), content);
        EXPECT_TRUE(isLink(folder.path(link)));
        EXPECT_FALSE(isLink(target));
        EXPECT_TRUE(test::bytesEqual(content, test::readBytes(target)));
    }
    EXPECT_TRUE(isLink(folder.path("near-link")));
    EXPECT_EQ(folder.entries(), (Names{"chain-link", "far-link", "near-link", "target.bin"}));
    EXPECT_EQ(other.entries(), (Names{"far.bin"}));
#endif
}

TEST(ReplacingFile, RefusalsLeaveEverythingAsItWas) {
    test::TempFolder folder;
    Bytes old = pattern(40, 5);
    test::writeBytes(folder.path("read-only.bin"), old);
#ifdef _WIN32
    test::makeReadOnly(folder.path("read-only.bin"));
#else
    ASSERT_EQ(::chmod(folder.path("read-only.bin").c_str(), 0444), 0);
#endif
    test::writeBytes(folder.path("file.bin"), old);
    ASSERT_TRUE(test::makeFolder(folder.path("sub")));
    const Names before = folder.entries();

    const std::pair<std::string, std::string> cases[] = {
        {"read-only.bin", "File access denied"},
        {"sub", "File access denied"},
        {"no folder/new.bin", "Invalid filename"},
        {"file.bin/new.bin", "Invalid filename"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // Refused by the constructor, before a single byte is written.
        expectIoError([&, name = name] { platform::ReplacingFile file(folder.path(name)); }, text);
        expectIoError(
            [&, name = name] { platform::replaceFile(folder.path(name), pattern(10, 1)); }, text);
        EXPECT_EQ(folder.entries(), before) << "a temporary file was left";
    }
    EXPECT_TRUE(test::bytesEqual(old, test::readBytes(folder.path("read-only.bin"))));
#ifdef _WIN32
    EXPECT_TRUE(platform::isReadOnly(folder.path("read-only.bin")));
#else
    EXPECT_EQ(modeOf(folder.path("read-only.bin")), 0444u);
#endif
    EXPECT_TRUE(test::bytesEqual(old, test::readBytes(folder.path("file.bin"))));
}

TEST(ReplacingFile, DestinationChangesOnlyAtCommit) {
    test::TempFolder folder;
    std::string path = folder.path("file.bin");
    Bytes old = pattern(100, 1);
    test::writeBytes(path, old);
    Bytes content = pattern(3000, 2);
    {
        platform::ReplacingFile file(path);
        file.write(content.data(), 1000);
        file.write(content.data() + 1000, 2000);
        EXPECT_TRUE(test::bytesEqual(old, test::readBytes(path))) << "changed before Commit";
        EXPECT_EQ(folder.entries().size(), 2u) << "the new content goes to a temporary file";
        file.commit();
    }
    EXPECT_TRUE(test::bytesEqual(content, test::readBytes(path)));
    EXPECT_EQ(folder.entries(), (Names{"file.bin"}));

    {
        platform::ReplacingFile file(path);
        file.write(pattern(10, 3));
        // Abandoned without Commit.
    }
    EXPECT_TRUE(test::bytesEqual(content, test::readBytes(path)));
    EXPECT_EQ(folder.entries(), (Names{"file.bin"}));

    platform::replaceFile(path, {});
    EXPECT_TRUE(test::readBytes(path).empty());
}

// A folder that takes the destination's name after the writer started: the rename fails,
// nothing is replaced and no temporary file is left.
TEST(ReplacingFile, FailureAtCommitLeavesNothingBehind) {
    test::TempFolder folder;
    const std::string path = folder.path("out.bin");
    try {
        platform::ReplacingFile file(path);
        file.write(pattern(100, 1));
        ASSERT_TRUE(test::makeFolder(path));
        file.commit();
        ADD_FAILURE() << "a folder was replaced";
    } catch (const platform::IoError& e) {
        EXPECT_STREQ(e.what(), "File access denied");
    }
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(folder.entries(), (Names{"out.bin"}));
}

// The temporary file's name is cut so that it fits beside a destination whose name is as long as
// the system allows, without splitting a character.
TEST(ReplacingFile, LongestFileNameStillSaves) {
    test::TempFolder folder;
    std::string accented;
    for (int i = 0; i < 127; ++i)
        accented += "\xC3\xA9"; // "é"
    const std::string names[] = {std::string(255, 'n'), accented + "x"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        ASSERT_EQ(name.size(), 255u);
        const Bytes content = pattern(500, 3);
        platform::replaceFile(folder.path(name), content);
        EXPECT_TRUE(test::bytesEqual(content, test::readBytes(folder.path(name))));
        platform::replaceFile(folder.path(name), pattern(20, 4));
        EXPECT_TRUE(test::bytesEqual(pattern(20, 4), test::readBytes(folder.path(name))));
        EXPECT_EQ(folder.entries(), (Names{name}));
        test::removeFile(folder.path(name));
    }
}

// Interrupted while writing, a program that asked for it removes its temporary files and then
// dies of the signal as it would have; the destination keeps its old content.
TEST(ReplacingFile, FatalSignalRemovesTemporaryFiles) {
#ifdef _WIN32
    GTEST_SKIP() << "fork and kill are POSIX only; Ctrl-C under Wine is tested by "
                 << "tests/windows/interrupt-test.sh";
#else
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        test::TempFolder folder;
        const std::string path = folder.path("out.bin");
        test::writeBytes(path, pattern(10, 1));
        const int status = test::runInChild([&] {
            platform::removeTemporaryFilesOnSignals();
            platform::ReplacingFile first(path);
            platform::ReplacingFile second(folder.path("other.bin"));
            first.write(pattern(1000, 2));
            if (folder.entries().size() != 3)
                return int(ChildSetup);
            ::kill(::getpid(), signalNumber);
            return int(ChildNoError);
        });
        EXPECT_EQ(status, 128 + signalNumber);
        EXPECT_EQ(folder.entries(), (Names{"out.bin"}));
        EXPECT_TRUE(test::bytesEqual(pattern(10, 1), test::readBytes(path)));
    }
#endif
}

TEST(ReplacingFile, FullDiskKeepsOldContentAsRoot) {
#ifdef _WIN32
    GTEST_SKIP() << "mounting a small tmpfs is Linux only";
#else
    if (!test::runningAsRoot())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    test::TempFolder folder;
    std::string disk = folder.path("disk");
    ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
    TmpfsMount mount(disk, "size=64k,mode=0755");
    if (!mount.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(mount.error());

    std::string path = disk + "/file.bin";
    Bytes old = pattern(1000, 4);
    test::writeBytes(path, old);

    expectIoError([&] { platform::replaceFile(path, pattern(256 * 1024, 6)); }, "I/O error 28");
    EXPECT_TRUE(test::bytesEqual(old, test::readBytes(path)));

    // The same through the object, written in blocks, then abandoned by the exception.
    try {
        platform::ReplacingFile file(path);
        Bytes block = pattern(16 * 1024, 8);
        for (int i = 0; i < 16; ++i)
            file.write(block);
        file.commit();
        ADD_FAILURE() << "256 KiB fitted on a 64 KiB disk";
    } catch (const platform::IoError& e) {
        EXPECT_EQ(e.errorCode(), ENOSPC);
        EXPECT_EQ(std::string(e.what()), "I/O error 28");
    }
    EXPECT_TRUE(test::bytesEqual(old, test::readBytes(path)));

    EXPECT_EQ(entriesOf(disk), (Names{"file.bin"})) << "a temporary file was left";
#endif
}

// The content is put on disk before the new name replaces the old one: when the system cannot
// flush it (a disk error, or a quota or a full disk found only then), the old file stays whole,
// and a file that did not exist is not made.
TEST(ReplacingFile, FailedFlushToDiskKeepsTheOldFile) {
#ifdef _WIN32
    GTEST_SKIP() << "fsync is POSIX; Windows flushes with FlushFileBuffers";
#else
    const std::pair<int, const char*> errors[] = {
        {EIO, "I/O error 5"}, {ENOSPC, "I/O error 28"}, {EDQUOT, "I/O error 122"}};
    for (const auto& [error, text] : errors) {
        SCOPED_TRACE(text);
        test::TempFolder folder;
        const std::string old = folder.path("old.bin");
        test::writeBytes(old, pattern(300, 1));
        {
            test::FailingFsync failing(error);
            expectIoError([&] { platform::replaceFile(old, pattern(20, 9)); }, text);
            expectIoError([&] { platform::replaceFile(folder.path("new.bin"), pattern(20, 9)); },
                          text);
            EXPECT_EQ(2, failing.failures());
        }
        EXPECT_TRUE(test::bytesEqual(pattern(300, 1), test::readBytes(old)));
        EXPECT_EQ(folder.entries(), (Names{"old.bin"}));
    }
    // Flushing works again: the file is replaced.
    test::TempFolder folder;
    platform::replaceFile(folder.path("old.bin"), pattern(20, 9));
    EXPECT_TRUE(test::bytesEqual(pattern(20, 9), test::readBytes(folder.path("old.bin"))));
#endif
}

TEST(ReplacingFile, FolderWithoutWritePermissionIsAccessDenied) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits, fork and setuid are POSIX only";
#else
    test::TempFolder folder;
    // Others may enter the test's folder but not write in "locked"; its owner may not either.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    std::string locked = folder.path("locked");
    ASSERT_EQ(::mkdir(locked.c_str(), 0755), 0);
    Bytes old = pattern(30, 2);
    test::writeBytes(locked + "/existing.bin", old);
    ASSERT_EQ(::chmod((locked + "/existing.bin").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);

    const std::string names[] = {"new.bin", "existing.bin"};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        int status = test::runInChild([&] {
            // Root ignores permission bits.
            if (!test::leaveRootInChild())
                return int(ChildSetup);
            return childExpectIoError(
                [&] { platform::replaceFile(locked + "/" + name, pattern(10, 1)); },
                "File access denied");
        });
        EXPECT_EQ(status, ChildOk);
    }
    EXPECT_TRUE(test::bytesEqual(old, test::readBytes(locked + "/existing.bin")));
    EXPECT_EQ(entriesOf(locked), (Names{"existing.bin"}));
#endif
}

#ifndef _WIN32
// Two paths name one file by what the system knows of it, never by their spelling: hard and
// symbolic links, "./" and a linked folder are the same file; equal bytes in two files are not.
// Where nothing is yet, the same name in the same folder is. Folders and devices are never, as
// nothing is lost by writing one twice.
TEST(SameFile, ByIdentityNotBySpelling) {
    test::TempFolder folder;
    test::writeBytes(folder.path("alder.img"), Bytes(10, 1));
    test::writeBytes(folder.path("twin.img"), Bytes(10, 1));
    ASSERT_EQ(::link(folder.path("alder.img").c_str(), folder.path("hard.img").c_str()), 0);
    ASSERT_EQ(::symlink("alder.img", folder.path("soft.img").c_str()), 0);
    ASSERT_TRUE(test::makeFolder(folder.path("sub")));
    ASSERT_EQ(::symlink("sub", folder.path("linked").c_str()), 0);
    struct Row {
        std::string a, b;
        bool same;
    };
    const std::vector<Row> rows = {
        {folder.path("alder.img"), folder.path("alder.img"), true},
        {folder.path("alder.img"), folder.path("./alder.img"), true},
        {folder.path("alder.img"), folder.path("sub/../alder.img"), true},
        {folder.path("alder.img"), folder.path("hard.img"), true},
        {folder.path("soft.img"), folder.path("alder.img"), true},
        {folder.path("alder.img"), folder.path("twin.img"), false},
        {folder.path("new.img"), folder.path("./new.img"), true},
        {folder.path("sub/new.img"), folder.path("linked/new.img"), true},
        {folder.path("new.img"), folder.path("other.img"), false},
        {folder.path("new.img"), folder.path("sub/new.img"), false},
        {folder.path("alder.img"), folder.path("alder.img/"), false},
        {folder.path("sub"), folder.path("sub"), false},
        {folder.path("missing/new.img"), folder.path("missing/new.img"), false},
        {"/dev/null", "/dev/null", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.a + " | " + row.b);
        EXPECT_EQ(row.same, platform::sameFile(row.a, row.b));
        EXPECT_EQ(row.same, platform::sameFile(row.b, row.a));
    }
}

// The refusal names the destination and the first file it is, and changes nothing.
TEST(SameFile, RefusalNamesBothFiles) {
    test::TempFolder folder;
    test::writeBytes(folder.path("alder.img"), Bytes(10, 1));
    try {
        platform::refuseSameFile(folder.path("./alder.img"),
                                 {"", folder.path("twin.img"), folder.path("alder.img")});
        ADD_FAILURE() << "not refused";
    } catch (const platform::SameFileError& error) {
        EXPECT_EQ("'" + folder.path("./alder.img") + "' and '" + folder.path("alder.img") +
                      "' are the same file: nothing was written.",
                  std::string(error.what()));
    }
    EXPECT_NO_THROW(platform::refuseSameFile(folder.path("out.img"), {folder.path("alder.img")}));
    EXPECT_EQ((Names{"alder.img"}), folder.entries());
}
#endif

TEST(FileLayer, TooManyOpenFiles) {
#ifdef _WIN32
    GTEST_SKIP() << "setrlimit and fork are POSIX only";
#else
    test::TempFolder folder;
    test::writeBytes(folder.path("file.bin"), pattern(10, 1));
    int status = test::runInChild([&] {
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
            return int(ChildSetup);
        limit.rlim_cur = 64;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return int(ChildSetup);
        while (::open("/dev/null", O_RDONLY) >= 0) {
        }
        if (errno != EMFILE)
            return int(ChildSetup);
        int input = childExpectIoError([&] { platform::InputFile file(folder.path("file.bin")); },
                                       "Too many open files");
        if (input != ChildOk)
            return 10 + input;
        int output = childExpectIoError(
            [&] { platform::replaceFile(folder.path("file.bin"), pattern(5, 5)); },
            "Too many open files");
        if (output != ChildOk)
            return 20 + output;
        return int(ChildOk);
    });
    EXPECT_EQ(status, ChildOk);
    EXPECT_TRUE(test::bytesEqual(pattern(10, 1), test::readBytes(folder.path("file.bin"))));
    EXPECT_EQ(folder.entries(), (Names{"file.bin"}));
#endif
}

} // namespace
