// Every writer against real failures of the system and destinations that are not plain files of
// the caller's: a read-only destination, a missing folder, a folder without write permission, a
// read-only file system, a full disk, no file handle left, another user's file, a device, a
// named pipe, and a flush to disk that fails. A refused or failed write shows the failure's text,
// keeps the destination's content, permissions and owner, and leaves no temporary file behind.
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
#include "pictures/PictureFiles.h"
#include "platform/Errors.h"
#include "support/FailingFsync.h"
#include "support/TestSupport.h"
#include "tracklist/TrackList.h"

namespace {

using test::Bytes;

// What the writers read: a loaded IMG document, a raw palette and a "Palette.555".
struct Sources {
    const img::ImgFile* document = nullptr;
    std::string rawPalette;
    std::string palette555;
};

struct Writer {
    const char* name;
    std::function<void(const Sources& sources, const std::string& destination)> write;
    // Only the circuit-image export removes a read-only attribute and overwrites the file.
    bool clearsReadOnly = false;
};

// Names the writer in test names and messages.
void PrintTo(const Writer& writer, std::ostream* out) {
    *out << writer.name;
}

tracklist::TrackRecord someRecord() {
    tracklist::TrackRecord record;
    record.fileName = "alder";
    record.menuName = "Ridge";
    record.length = 2500;
    record.laps = 3;
    return record;
}

const std::vector<Writer>& writers() {
    static const std::vector<Writer> Writers{
        {"SaveIMGFile", [](const Sources& s,
                           const std::string& path) { pictures::saveImgFile(*s.document, path); }},
        {"ExportCircuitImage",
         [](const Sources& s, const std::string& path) {
             pictures::exportCircuitImage(*s.document, path, pictures::FileKind::Raw);
         },
         true},
        {"ExportCircuitPalette",
         [](const Sources& s, const std::string& path) {
             pictures::exportCircuitPalette(*s.document, path, pictures::FileKind::Raw);
         }},
        {"ExportCircuitName1",
         [](const Sources& s, const std::string& path) {
             pictures::exportCircuitName(*s.document, img::NameImage::Normal, path,
                                         pictures::FileKind::Raw);
         }},
        {"ExportCircuitName2",
         [](const Sources& s, const std::string& path) {
             pictures::exportCircuitName(*s.document, img::NameImage::Mirrored, path,
                                         pictures::FileKind::Raw);
         }},
        {"CreatePalette555",
         // Its destination is wherever "Palette.555" is kept.
         [](const Sources& s, const std::string& path) {
             pictures::createPalette555(s.rawPalette, path,
                                        pictures::WrongSizeRaw::ConvertsNothing);
         }},
        {"ExtractPalette555",
         [](const Sources& s, const std::string& path) {
             pictures::extractPalette555(s.palette555, path, pictures::FileKind::Raw,
                                         pictures::WrongSizeRaw::ConvertsNothing);
         }},
        {"WriteTrackList",
         [](const Sources&, const std::string& path) {
             tracklist::writeTrackList(path, someRecord());
         }},
    };
    return Writers;
}

// What a writer did: the text the error display shows for its failure, or nothing.
struct Outcome {
    bool failed = false;
    std::string shown;
    bool notSetUp = false; // the child could not change what the test needs changed
};

Outcome runWriter(const std::function<void()>& write) {
    try {
        write();
    } catch (const platform::IoError& error) {
        return {true, platform::errorDisplayText(error.what())};
    }
    return {};
}

// Runs the writer in a forked child after `prepare` (which changes process-wide state there
// only, and returns false when it cannot) and brings its outcome back through a pipe.
Outcome runWriterInChild(const std::function<bool()>& prepare, const std::function<void()>& write) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {true, "pipe failed"};
    int status = test::runInChild([&] {
        ::close(pipeEnds[0]);
        std::string report;
        try {
            if (!prepare()) {
                report = "U";
                return ::write(pipeEnds[1], report.data(), report.size()) == 1 ? 0 : 1;
            }
            Outcome outcome = runWriter(write);
            report = outcome.failed ? "E" + outcome.shown : "S";
        } catch (const std::exception& other) {
            report = std::string("X") + other.what();
        }
        return ::write(pipeEnds[1], report.data(), report.size()) ==
                       static_cast<ssize_t>(report.size())
                   ? 0
                   : 1;
    });
    ::close(pipeEnds[1]);
    std::string report;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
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
class MountedTmpfs {
public:
    MountedTmpfs(const std::string& folder, const std::string& options) : m_folder(folder) {
        m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!m_mounted)
            m_error = errno;
    }
    ~MountedTmpfs() {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    int error() const { return m_error; }
    bool remountReadOnly() {
        return ::mount("tmpfs", m_folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string m_folder;
    bool m_mounted = false;
    int m_error = 0;
};

const Bytes PreviousContent(100, 'P');

// What a refused write must leave exactly as it was.
struct FileState {
    Bytes content;
    mode_t mode = 0; // type and permissions
    uid_t owner = 0;
    gid_t group = 0;
    friend bool operator==(const FileState&, const FileState&) = default;
};

void PrintTo(const FileState& state, std::ostream* out) {
    *out << state.content.size() << " bytes, mode 0" << std::oct << state.mode << std::dec
         << ", owner " << state.owner << ":" << state.group;
}

FileState stateOf(const std::string& path) {
    FileState state;
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    state.mode = info.st_mode;
    state.owner = info.st_uid;
    state.group = info.st_gid;
    if (S_ISREG(info.st_mode))
        state.content = test::readBytes(path);
    return state;
}

class WriterFault : public ::testing::TestWithParam<Writer> {
protected:
    void SetUp() override {
        m_sources.palette555 = m_program.path("Palette.555");
        test::writeBytes(m_sources.palette555, test::makeDistinctPalette555());
        m_sources.rawPalette = m_inputs.path("palette.raw");
        Bytes raw(768);
        for (std::size_t i = 0; i < raw.size(); ++i)
            raw[i] = static_cast<std::uint8_t>(i * 7);
        test::writeBytes(m_sources.rawPalette, raw);
        test::writeBytes(m_inputs.path("track.img"), test::makeImgBytes(167, 21));
        ASSERT_EQ(pictures::loadImgFile(*m_document, m_inputs.path("track.img")).result,
                  img::LoadResult::Loaded);
        m_sources.document = m_document.get();
    }

    void write(const std::string& destination) { GetParam().write(m_sources, destination); }

    // What the writer writes, as a regular file would receive it.
    Bytes expectedContent() {
        const std::string path = m_inputs.path("expected");
        write(path);
        Bytes content = test::readBytes(path);
        ::unlink(path.c_str());
        return content;
    }

    // A new folder inside the target folder, with a trailing separator.
    std::string makeDestinationFolder(const std::string& name) {
        std::string path = m_target.path(name);
        EXPECT_EQ(::mkdir(path.c_str(), 0755), 0);
        return path + "/";
    }

    // The destination "out" is as `before` described it, nothing else appeared beside it, and
    // the shared "Palette.555" is as it was.
    void expectUntouched(const std::string& folder, const FileState& before,
                         std::vector<std::string> entries) {
        EXPECT_EQ(stateOf(folder + "out"), before);
        EXPECT_TRUE(test::bytesEqual(test::makeDistinctPalette555(),
                                     test::readBytes(m_sources.palette555)));
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(found, entries);
    }

    test::TempFolder m_program; // where "Palette.555" is kept
    test::TempFolder m_inputs;
    test::TempFolder m_target;
    std::unique_ptr<img::ImgFile> m_document = std::make_unique<img::ImgFile>();
    Sources m_sources;
};

TEST_P(WriterFault, ReadOnlyDestination) {
    std::string destination = m_target.path("out");
    test::writeBytes(destination, PreviousContent);
    ASSERT_EQ(::chmod(destination.c_str(), 0654), 0);
    test::makeReadOnly(destination);
    const FileState before = stateOf(destination);
    ASSERT_EQ(before.mode & 07777, 0454u);
    const Bytes expected = expectedContent();
    Outcome outcome = runWriter([&] { write(destination); });
    if (GetParam().clearsReadOnly) {
        EXPECT_FALSE(outcome.failed) << outcome.shown;
        EXPECT_TRUE(test::bytesEqual(expected, test::readBytes(destination)));
        // Only the owner's write permission came back; everything else is as it was.
        EXPECT_EQ(stateOf(destination).mode & 07777, 0654u);
        EXPECT_EQ(stateOf(destination).owner, before.owner);
        EXPECT_EQ(m_target.entries(), std::vector<std::string>{"out"});
        return;
    }
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.shown, "File access denied.");
    expectUntouched(m_target.path(), before, {"out"});
}

TEST_P(WriterFault, MissingFolder) {
    for (const char* name : {"missing/out", "missing/deeper/out"}) {
        SCOPED_TRACE(name);
        Outcome outcome = runWriter([&] { write(m_target.path(name)); });
        EXPECT_TRUE(outcome.failed);
        EXPECT_EQ(outcome.shown, "Invalid filename.");
        EXPECT_TRUE(m_target.entries().empty());
        EXPECT_TRUE(test::bytesEqual(test::makeDistinctPalette555(),
                                     test::readBytes(m_sources.palette555)));
    }
}

// In a folder that everyone may write to, a file of another user that the caller may not
// write is neither replaced nor taken over, whichever writer tries.
TEST_P(WriterFault, OtherUsersFile) {
    if (!test::runningAsRoot())
        GTEST_SKIP() << "giving a file to another user needs root";
    std::string folder = makeDestinationFolder("shared");
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    for (const std::string& path : {m_program.path(), m_inputs.path(), m_target.path()})
        ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    const std::string destination = folder + "out";
    const mode_t modes[] = {0644, 0444};
    for (mode_t mode : modes) {
        SCOPED_TRACE(::testing::Message() << "mode 0" << std::oct << mode);
        test::writeBytes(destination, PreviousContent);
        // The user "daemon" owns it; the writer runs as "nobody".
        ASSERT_EQ(::chown(destination.c_str(), 1, 1), 0);
        ASSERT_EQ(::chmod(destination.c_str(), mode), 0);
        const FileState before = stateOf(destination);
        Outcome outcome =
            runWriterInChild([] { return test::leaveRootInChild(); }, [&] { write(destination); });
        if (outcome.notSetUp)
            GTEST_SKIP() << "cannot become the user nobody here";
        EXPECT_TRUE(outcome.failed);
        EXPECT_EQ(outcome.shown, "File access denied.");
        expectUntouched(folder, before, {"out"});
    }
}

// A device is written in place, never replaced by a regular file.
TEST_P(WriterFault, Device) {
    std::string device = m_target.path("out");
    // A null device of the test's own where it may make one; /dev/null itself otherwise (a
    // caller who is not root could not replace it anyway).
    if (!test::runningAsRoot() || ::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
        device = "/dev/null";
    const FileState before = stateOf(device);
    ASSERT_TRUE(S_ISCHR(before.mode));
    Outcome outcome = runWriter([&] { write(device); });
    EXPECT_FALSE(outcome.failed) << outcome.shown;
    EXPECT_EQ(stateOf(device), before);
    if (device != "/dev/null") {
        EXPECT_EQ(m_target.entries(), std::vector<std::string>{"out"});
    }
}

// A named pipe is written in place: a reader gets every byte, and without a reader the write
// fails at once instead of waiting for one. Either way the pipe stays a pipe.
TEST_P(WriterFault, NamedPipe) {
    const Bytes expected = expectedContent();
    const std::string pipe = m_target.path("out");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const FileState before = stateOf(pipe);

    // Without a reader; in a child whose alarm ends a write that would wait for ever.
    Outcome outcome = runWriterInChild([] { return ::alarm(20), true; }, [&] { write(pipe); });
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.shown, "The pipe has no reader.");
    expectUntouched(m_target.path(), before, {"out"});

    // With a reader, which holds the pipe open before the writer starts; the pipe is made large
    // enough to take everything, so that the test reads it all afterwards.
    const int reading = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reading, 0);
    ASSERT_GE(::fcntl(reading, F_SETPIPE_SZ, 1 << 20), static_cast<int>(expected.size()));
    outcome = runWriter([&] { write(pipe); });
    Bytes received;
    std::uint8_t buffer[4096];
    for (ssize_t got; (got = ::read(reading, buffer, sizeof buffer)) > 0;)
        received.insert(received.end(), buffer, buffer + got);
    ::close(reading);
    EXPECT_FALSE(outcome.failed) << outcome.shown;
    EXPECT_TRUE(test::bytesEqual(expected, received));
    expectUntouched(m_target.path(), before, {"out"});
}

// Root ignores permission bits, so as root the writer runs in a child that has become nobody.
TEST_P(WriterFault, FolderWithoutWritePermission) {
    std::string folder = makeDestinationFolder("locked");
    test::writeBytes(folder + "out", PreviousContent);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const FileState before = stateOf(folder + "out");
    Outcome outcome;
    if (test::runningAsRoot()) {
        // Nobody must still reach the sources and the destination's folder.
        for (const std::string& path : {m_program.path(), m_inputs.path(), m_target.path()})
            ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
        outcome = runWriterInChild([] { return test::leaveRootInChild(); },
                                   [&] { write(folder + "out"); });
        if (outcome.notSetUp)
            GTEST_SKIP() << "cannot become the user nobody here";
    } else {
        outcome = runWriter([&] { write(folder + "out"); });
    }
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.shown, "File access denied.");
    expectUntouched(folder, before, {"out"});
}

TEST_P(WriterFault, ReadOnlyFileSystem) {
    if (!test::runningAsRoot())
        GTEST_SKIP() << "mounting a read-only file system needs root";
    std::string folder = makeDestinationFolder("readonly");
    MountedTmpfs mount(folder, "size=64k");
    if (!mount.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (errno " << mount.error() << ")";
    test::writeBytes(folder + "out", PreviousContent);
    ASSERT_TRUE(mount.remountReadOnly());
    const FileState before = stateOf(folder + "out");
    Outcome outcome = runWriter([&] { write(folder + "out"); });
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.shown, "File access denied.");
    expectUntouched(folder, before, {"out"});
}

TEST_P(WriterFault, FullDisk) {
    if (!test::runningAsRoot())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    std::string folder = makeDestinationFolder("full");
    MountedTmpfs mount(folder, "size=64k");
    if (!mount.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (errno " << mount.error() << ")";
    test::writeBytes(folder + "out", PreviousContent);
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
    const FileState before = stateOf(folder + "out");
    Outcome outcome = runWriter([&] { write(folder + "out"); });
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.shown, "I/O error 28.");
    expectUntouched(folder, before, {"filler", "out"});
}

TEST_P(WriterFault, TooManyOpenFiles) {
    std::string destination = m_target.path("out");
    test::writeBytes(destination, PreviousContent);
    const FileState before = stateOf(destination);
    Outcome outcome = runWriterInChild(
        [] {
            // The lowest free descriptor becomes the limit: no further file can be opened.
            int lowest = ::open("/dev/null", O_RDONLY);
            if (lowest < 0)
                return false;
            ::close(lowest);
            rlimit limit{static_cast<rlim_t>(lowest), static_cast<rlim_t>(lowest)};
            return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
        },
        [&] { write(destination); });
    if (outcome.notSetUp)
        GTEST_SKIP() << "cannot lower the limit of open files here";
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.shown, "Too many open files.");
    expectUntouched(m_target.path(), before, {"out"});
}

// The system cannot put the new content on disk (a disk error found only at the flush): the
// old file stays whole, a new destination is not made, and no temporary file is left.
TEST_P(WriterFault, FlushToDiskFails) {
    const std::string destination = m_target.path("out");
    test::writeBytes(destination, PreviousContent);
    const FileState before = stateOf(destination);
    test::FailingFsync failing(EIO);
    Outcome outcome = runWriter([&] { write(destination); });
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.shown, "I/O error 5.");
    expectUntouched(m_target.path(), before, {"out"});

    outcome = runWriter([&] { write(m_target.path("new")); });
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.shown, "I/O error 5.");
    EXPECT_EQ(m_target.entries(), std::vector<std::string>{"out"});
    EXPECT_EQ(2, failing.failures());
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterFault, ::testing::ValuesIn(writers()),
                         [](const ::testing::TestParamInfo<Writer>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
