#include "cli/Output.h"

#include <cstdio>

namespace cli {

namespace {
void printLine(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}
} // namespace

void printOut(const std::string& text) {
    printLine(stdout, text);
}
void printErr(const std::string& text) {
    printLine(stderr, text);
}

} // namespace cli
