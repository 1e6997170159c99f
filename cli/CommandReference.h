// The reference of quarnel-cli in docs/cli.md and in the manual page docs/man/quarnel-cli.1, as
// far as it says what the program itself says: made here from the subcommand table and the
// help's facts, and kept in those files between markers, so that a test finds every difference
// (tests/cli/CommandReferenceTest.cpp) and can write the blocks again. Nothing here fails.
#pragma once

#include <string>
#include <vector>

namespace cli {

enum class ReferenceFormat {
    Markdown, // docs/cli.md
    Manual    // docs/man/quarnel-cli.1 (man(7) macros)
};

// One block of the reference: its name in the markers, and its text (whole lines).
struct ReferenceBlock {
    std::string name;
    std::string text;
};

// Every block of a document in `format`. Markdown: "usage", "exit-status", "module", and one per
// subcommand by its name. Manual: "synopsis", "subcommands", "exit-status", "module".
std::vector<ReferenceBlock> referenceBlocks(ReferenceFormat format);

// The marker lines around a block in a document of `format`: a comment that the document does
// not show, "made from quarnel-cli's subcommand table: NAME" and "end of NAME".
std::string blockStart(ReferenceFormat format, const std::string& name);
std::string blockEnd(ReferenceFormat format, const std::string& name);

// `document` with the text between each block's markers made again. The names of the blocks
// whose markers it lacks (or holds more than once, or out of order) are added to `missing`, and
// those blocks are left as they are.
std::string withReferenceBlocks(const std::string& document, ReferenceFormat format,
                                std::vector<std::string>& missing);

} // namespace cli
