// Printing for quarnel-cli: whole lines, flushed at once, so that the order of standard output
// and standard error stays readable when both go to one terminal.
#pragma once

#include <cstdio>
#include <string>

namespace cli {

// Where a command's lines go: messages (results, reports, information) to standard output,
// unless that carries a file the command writes (messagesToError()), errors to standard error.
class Output {
public:
    // The program's streams (stdout and stderr), or any two open streams in a test.
    Output(std::FILE* out, std::FILE* err) : m_out(out), m_err(err), m_messages(out) {}

    // `text` and a line break: a message to standard output (or standard error, see above), an
    // error to standard error. A failed write is found by outputFailed().
    void print(const std::string& text) const;
    void printError(const std::string& text) const;

    // The standard error stream, for a progress line kept up to date in place.
    std::FILE* errorStream() const { return m_err; }

    // True when `path` names the file, device or pipe that standard output writes to ("-",
    // /dev/stdout, or the file it was redirected to). Never throws.
    bool carries(const std::string& path) const;

    // The same streams with every message going to standard error, for a command whose file
    // goes to standard output: the file's bytes then arrive there alone.
    Output messagesToError() const;

    // Flushes standard output; true when anything written to it was lost (a full disk behind a
    // redirection, a closed pipe).
    bool outputFailed() const;

private:
    std::FILE* m_out;
    std::FILE* m_err;
    std::FILE* m_messages; // m_out, or m_err while standard output carries a file
};

} // namespace cli
