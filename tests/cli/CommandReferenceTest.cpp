// The reference in docs/cli.md and in the manual page quarnel-cli(1) says what the subcommand
// table says: every block made from it is there, between its markers, exactly as the table makes
// it now. After a change to the table, write the blocks again with
//     QUARNEL_UPDATE_REFERENCE=1 build/tests/cli/cli_library_tests
//     --gtest_filter='CommandReference.*'
// and read the difference before committing it.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/CommandReference.h"
#include "support/TestSupport.h"

namespace {

struct Document {
    const char* path; // in the source tree
    cli::ReferenceFormat format;
};

const Document Documents[] = {
    {"docs/cli.md", cli::ReferenceFormat::Markdown},
    {"docs/man/quarnel-cli.1", cli::ReferenceFormat::Manual},
};

// The first line where two texts differ, both ways, for the failure message.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    const std::size_t line = expected.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = line == std::string::npos ? 0 : line + 1;
    auto lineAt = [from](const std::string& text) {
        return text.substr(from, text.find('\n', from) - from);
    };
    return "the table makes:\n  " + lineAt(expected) + "\nthe document has:\n  " + lineAt(actual);
}

TEST(CommandReference, TheDocumentsSayWhatTheTableSays) {
    const bool update = std::getenv("QUARNEL_UPDATE_REFERENCE") != nullptr;
    for (const Document& document : Documents) {
        SCOPED_TRACE(document.path);
        const std::string path = std::string(QUARNEL_SOURCE_DIR) + "/" + document.path;
        const test::Bytes bytes = test::readBytes(path);
        const std::string text(bytes.begin(), bytes.end());
        std::vector<std::string> missing;
        const std::string made = cli::withReferenceBlocks(text, document.format, missing);
        for (const std::string& name : missing) {
            ADD_FAILURE() << "no block '" << name << "': put the lines\n"
                          << cli::blockStart(document.format, name) << "\n"
                          << cli::blockEnd(document.format, name) << "\nwhere it belongs";
        }
        if (made == text)
            continue;
        if (update) {
            test::writeBytes(path, test::Bytes(made.begin(), made.end()));
            continue;
        }
        ADD_FAILURE() << document.path << " differs from the subcommand table; "
                      << firstDifference(made, text)
                      << "\n(QUARNEL_UPDATE_REFERENCE=1 writes the blocks again)";
    }
}

// Every subcommand has its block, and the blocks hold what the table's entries name.
TEST(CommandReference, EveryBlockIsMade) {
    std::vector<std::string> names;
    for (const cli::ReferenceBlock& block : cli::referenceBlocks(cli::ReferenceFormat::Markdown)) {
        EXPECT_FALSE(block.text.empty()) << block.name;
        EXPECT_EQ('\n', block.text.back()) << block.name;
        names.push_back(block.name);
    }
    for (const char* name : {"usage", "exit-status", "module", "img-info", "img-extract",
                             "img-compose", "palette-create", "palette-extract", "preview",
                             "palette-show", "circuits-write", "circuits-read"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    for (const cli::ReferenceBlock& block : cli::referenceBlocks(cli::ReferenceFormat::Manual)) {
        SCOPED_TRACE(block.name);
        // No line starts a request by accident, and options are minus signs.
        std::size_t start = 0;
        while (start < block.text.size()) {
            const std::size_t end = block.text.find('\n', start);
            const std::string line = block.text.substr(start, end - start);
            if (!line.empty() && line[0] == '.') {
                EXPECT_TRUE(line.size() > 1 && line[1] >= 'A' && line[1] <= 'Z') << line;
            }
            EXPECT_EQ(line.find(" --"), std::string::npos) << line;
            start = end + 1;
        }
    }
}

} // namespace
