// What the POSIX and the Windows file layers have in common. Internal to platform/: the contract
// is FileSystem.h.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace platform::shared {

// The separators between folders: '/' everywhere, and '\' too on Windows, where '\' is the one
// the system writes itself.
#ifdef _WIN32
inline constexpr const char* FolderSeparators = "/\\";
inline constexpr char PreferredSeparator = '\\';
#else
inline constexpr const char* FolderSeparators = "/";
inline constexpr char PreferredSeparator = '/';
#endif

inline bool isFolderSeparator(char c) {
    return std::strchr(FolderSeparators, c) != nullptr && c != '\0';
}

// The path's last part, after its folder.
std::string baseNameOf(const std::string& path);

// At most `limit` bytes of a UTF-8 text, never ending inside a character.
std::string cutUtf8(const std::string& text, std::size_t limit);

// The reasons that IoError carries (ioFailureReason), alike on every system. Each is a sentence
// with its full stop.
// No space left on the device that `path` is on.
std::string noSpaceReason(const std::string& path);
// The disk quota of the user who writes `path` is used up.
std::string quotaReason(const std::string& path);
// The first folder of `path`, from the top, that does not exist ("The folder 'a/b/' does not
// exist.") or is a file ("'a/b' is a file, not a folder."); empty when every folder is there.
std::string missingFolderReason(const std::string& path);
// "'x' is a folder, not a file." when a folder is at `path`; empty otherwise.
std::string folderReason(const std::string& path);

// What is at a path, for fileIdentity: its kind and, for a file or a folder, the system's
// identity of it (device and inode; volume serial number and file index).
struct IdentityAt {
    enum class Kind { Nothing, File, Folder, Other } kind = Kind::Nothing;
    std::uint64_t device = 0;
    std::uint64_t index = 0;
};
// Never throws; a path that cannot be looked at for another reason than its absence is Other.
IdentityAt identityAt(const std::string& path);

// Reads up to `count` bytes of standard input, fewer only at its end (0 there). Throws IoError
// about StandardStream on a read failure.
std::size_t readStandardInput(void* buffer, std::size_t count);

// Six letters or digits, different for every temporary file of any process.
std::string randomSuffix();

// The start of a temporary file's name beside `destination`: its folder, a dot, the start of its
// name and a dot; a random suffix completes it.
std::string temporaryPrefix(const std::string& destination);

// A file made under a new name by createWithNewName: the name, or none and the system's error.
struct NewlyNamed {
    std::string name; // empty when no file was made
    int error = 0;
};

// Makes a file named `prefix` and a random suffix, trying another suffix while a name is taken,
// 100 names at most. `create(name)` tries one name: 0 when it made the file, else the system's
// error, of which `taken(error)` tells a name already in use from a failure that ends the tries.
template <typename Create, typename Taken>
NewlyNamed createWithNewName(const std::string& prefix, Create create, Taken taken) {
    int error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix + randomSuffix();
        error = create(name);
        if (error == 0)
            return {std::move(name), 0};
        if (!taken(error))
            break;
    }
    return {std::string(), error};
}

// Temporary files that an interruption must not leave behind, kept where a signal handler (or a
// console control handler) can find them without allocating or taking a lock: fixed slots in
// static memory and lock-free atomics. `Char` is the system's character for paths; `Capacity`
// counts the terminating zero.
template <typename Char, std::size_t Capacity> class TemporaryRegistry {
public:
    static constexpr int SlotCount = 16;

    // A slot for `path`, or -1 when every slot is taken or the path is too long to keep.
    int add(const std::basic_string<Char>& path) {
        if (path.size() >= Capacity)
            return -1;
        for (int i = 0; i < SlotCount; ++i) {
            int expected = SlotFree;
            Slot& slot = m_slots[i];
            if (slot.state.compare_exchange_strong(expected, SlotClaimed)) {
                std::memcpy(slot.path, path.c_str(), (path.size() + 1) * sizeof(Char));
                slot.state.store(SlotLive, std::memory_order_release);
                return i;
            }
        }
        return -1;
    }

    void unregister(int slot) {
        if (slot >= 0)
            m_slots[slot].state.store(SlotFree, std::memory_order_release);
    }

    // Calls `remove` with the path of every registered file. Allocates nothing.
    template <typename Remove> void removeAll(Remove remove) {
        for (Slot& slot : m_slots) {
            if (slot.state.load(std::memory_order_acquire) == SlotLive)
                remove(static_cast<const Char*>(slot.path));
        }
    }

private:
    enum SlotState : int { SlotFree, SlotClaimed, SlotLive };
    struct Slot {
        std::atomic<int> state{SlotFree};
        Char path[Capacity];
    };
    static_assert(std::atomic<int>::is_always_lock_free,
                  "the interruption handler needs lock-free atomics");

    Slot m_slots[SlotCount];
};

} // namespace platform::shared
