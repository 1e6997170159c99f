/*
 * Writes each line to its C stream and flushes it without checking the calls; a failed write sets
 * the stream's error flag, which outputFailed reads later.
 */
#include "cli/Output.h"

#include "platform/CommandLine.h"
#include "platform/FileSystem.h"

namespace cli {

namespace {
void printLine(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}
} // namespace

void Output::print(const std::string& text) const {
    printLine(m_messages, text);
}

void Output::printError(const std::string& text) const {
    printLine(m_err, text);
}

bool Output::carries(const std::string& path) const {
    return path == platform::StandardStream || platform::sameFileAsStream(path, m_out);
}

Output Output::messagesToError() const {
    Output moved = *this;
    moved.m_messages = m_err;
    return moved;
}

bool Output::outputFailed() const {
    // The flush comes first to push out buffered bytes; ferror then recalls earlier failures.
    return std::fflush(m_out) != 0 || std::ferror(m_out);
}

} // namespace cli
