// Shared helpers for the test suites: temporary folders, byte files, byte comparison that names
// the first difference; the files themselves come from the fixtures library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/Fixtures.h"

namespace test {

using Bytes = fixtures::Bytes;

// A fresh folder under the system's temporary folder, removed with its content at the end. On
// Windows it is made through the Windows API (under Wine the Linux /tmp is no Windows path).
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; } // with a trailing separator
    std::string path(const std::string& name) const { return m_path + name; }
    // Names of the entries in the folder, sorted (to check that no temporary file was left).
    std::vector<std::string> entries() const;

private:
    std::string m_path;
};

// Files and folders for fixtures, independent of the file layer under test. Paths are UTF-8; on
// Windows they may be longer than MAX_PATH.
void writeBytes(const std::string& path, const Bytes& bytes);
Bytes readBytes(const std::string& path);
bool exists(const std::string& path);
void makeReadOnly(const std::string& path);
bool makeFolder(const std::string& path); // false when it could not be made
bool removeFile(const std::string& path); // false when it could not be removed

// Equal, or a failure that names the first differing offset and both sizes.
::testing::AssertionResult bytesEqual(const Bytes& expected, const Bytes& actual);

// The fixtures library's files (fixtures/Fixtures.h), under the tests' own names.
using fixtures::getU16;
using fixtures::imgHeaderTemplate;
using fixtures::makeDistinctPalette555;
using fixtures::makeImgBytes;
using fixtures::putU16;

// True when the test runs as root (who ignores permission bits). Never on Windows.
bool runningAsRoot();

#ifndef _WIN32
// Runs `body` in a forked child and returns its exit status (or 128 + signal). Used for tests
// that must change process-wide limits or drop root privileges.
int runInChild(const std::function<int()>& body);

// For a child process of runInChild that must meet permission bits: when running as root,
// becomes the user nobody for the rest of the process. False when that failed.
bool leaveRootInChild();
#else
// A path as the Windows API takes it: UTF-16, '\' between folders, and an absolute path given
// the \?\ prefix so that it may be longer than MAX_PATH.
std::wstring windowsPath(const std::string& path);
#endif

} // namespace test
