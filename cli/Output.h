// Printing for quarnel-cli: whole lines, flushed at once, so that the order of standard output
// and standard error stays readable when both go to one terminal.
#pragma once

#include <cstdio>
#include <string>

namespace cli {

// Where a command's lines go: messages (results, reports, information) to standard output,
// errors to standard error.
class Output {
public:
    // The program's streams (stdout and stderr), or any two open streams in a test.
    Output(std::FILE* out, std::FILE* err) : m_out(out), m_err(err) {}

    // `text` and a line break: a message to standard output, an error to standard error. A
    // failed write is found by outputFailed().
    void print(const std::string& text) const;
    void printError(const std::string& text) const;

    // The standard error stream, for a progress line kept up to date in place.
    std::FILE* errorStream() const { return m_err; }

    // Flushes standard output; true when anything written to it was lost (a full disk behind a
    // redirection, a closed pipe).
    bool outputFailed() const;

private:
    std::FILE* m_out;
    std::FILE* m_err;
};

} // namespace cli
