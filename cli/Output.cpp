#include "cli/Output.h"

#include <cstdio>

namespace cli {

namespace {
void Print_Line(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}
} // namespace

void Print_Out(const std::string& text) {
    Print_Line(stdout, text);
}
void Print_Err(const std::string& text) {
    Print_Line(stderr, text);
}

} // namespace cli
