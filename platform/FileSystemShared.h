// What the POSIX and the Windows file layers have in common. Internal to platform/: the contract
// is FileSystem.h.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>

namespace platform::shared {

// The separators between folders: '/' everywhere, and '\' too on Windows, where '\' is the one
// the system writes itself.
#ifdef _WIN32
inline constexpr const char* Folder_Separators = "/\\";
inline constexpr char Preferred_Separator = '\\';
#else
inline constexpr const char* Folder_Separators = "/";
inline constexpr char Preferred_Separator = '/';
#endif

inline bool Is_Folder_Separator(char c) {
    return std::strchr(Folder_Separators, c) != nullptr && c != '\0';
}

// The path's last part, after its folder.
std::string Base_Name_Of(const std::string& path);

// At most `limit` bytes of a UTF-8 text, never ending inside a character.
std::string Cut_Utf8(const std::string& text, std::size_t limit);

// Six letters or digits, different for every temporary file of any process.
std::string Random_Suffix();

// The start of a temporary file's name beside `destination`: its folder, a dot, the start of its
// name and a dot; a random suffix completes it.
std::string Temporary_Prefix(const std::string& destination);

// Temporary files that an interruption must not leave behind, kept where a signal handler (or a
// console control handler) can find them without allocating or taking a lock: fixed slots in
// static memory and lock-free atomics. `Char` is the system's character for paths; `Capacity`
// counts the terminating zero.
template <typename Char, std::size_t Capacity> class Temporary_Registry {
public:
    static constexpr int Slot_Count = 16;

    // A slot for `path`, or -1 when every slot is taken or the path is too long to keep.
    int Add(const std::basic_string<Char>& path) {
        if (path.size() >= Capacity)
            return -1;
        for (int i = 0; i < Slot_Count; ++i) {
            int expected = Slot_Free;
            Slot& slot = slots[i];
            if (slot.state.compare_exchange_strong(expected, Slot_Claimed)) {
                std::memcpy(slot.path, path.c_str(), (path.size() + 1) * sizeof(Char));
                slot.state.store(Slot_Live, std::memory_order_release);
                return i;
            }
        }
        return -1;
    }

    void Unregister(int slot) {
        if (slot >= 0)
            slots[slot].state.store(Slot_Free, std::memory_order_release);
    }

    // Calls `remove` with the path of every registered file. Allocates nothing.
    template <typename Remove> void Remove_All(Remove remove) {
        for (Slot& slot : slots) {
            if (slot.state.load(std::memory_order_acquire) == Slot_Live)
                remove(static_cast<const Char*>(slot.path));
        }
    }

private:
    enum Slot_State : int { Slot_Free, Slot_Claimed, Slot_Live };
    struct Slot {
        std::atomic<int> state{Slot_Free};
        Char path[Capacity];
    };
    static_assert(std::atomic<int>::is_always_lock_free,
                  "the interruption handler needs lock-free atomics");

    Slot slots[Slot_Count];
};

} // namespace platform::shared
