// quarnel-cli loads Qt only to draw a picture: every other command, PNG files read and written
// included, runs without loading any Qt library. Checked with the dynamic loader's own trace
// (LD_DEBUG=libs, written to files by LD_DEBUG_OUTPUT), which names every library a process
// loads, whether at its start or later through the picture module. The commands that draw show
// that the trace sees Qt where it is loaded.
#include <dirent.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliRun.h"

namespace {

using test::Bytes;

// The text of every trace file under `folder` whose name starts with "trace", removed once read.
std::string takeTraces(const std::string& folder) {
    std::string traces;
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.rfind("trace", 0) == 0)
                names.push_back(name);
        }
        ::closedir(dir);
    }
    for (const std::string& name : names) {
        const Bytes bytes = test::readBytes(folder + "/" + name);
        traces.append(bytes.begin(), bytes.end());
        std::remove((folder + "/" + name).c_str());
    }
    return traces;
}

// The lines of `trace` that name a Qt library.
std::string qtLines(const std::string& trace) {
    std::string lines;
    std::size_t start = 0;
    while (start < trace.size()) {
        std::size_t end = trace.find('\n', start);
        if (end == std::string::npos)
            end = trace.size();
        const std::string line = trace.substr(start, end - start);
        if (line.find("libQt6") != std::string::npos)
            lines += line + "\n";
        start = end + 1;
    }
    return lines;
}

TEST(CliWithoutQt, OnlyTheCommandsThatDrawLoadQt) {
    test::TempFolder folder;
    const std::string traces = folder.path("traces");
    test::makeFolder(traces);
    test::writeBytes(folder.path("track.img"), test::makeImgBytes(168, 8));
    test::writeBytes(folder.path("Palette.555"), test::makeDistinctPalette555());
    auto at = [&folder](const char* name) { return folder.path(name); };

    const test::ScopedEnvironment trace(
        {{"LD_DEBUG", "libs"}, {"LD_DEBUG_OUTPUT", traces + "/trace"}});
    // In order: the later commands read what the earlier wrote.
    const std::vector<std::vector<std::string>> plain = {
        {"--version"},
        {"img-info", at("track.img")},
        {"img-extract", at("track.img"), "--image", at("image.png"), "--palette", at("palette.png"),
         "--name1", at("name1.png"), "--name2", at("name2.png")},
        {"img-extract", at("track.img"), "--image", at("image.raw"), "--name1", at("name1.raw")},
        {"img-extract", "--output-dir", at("parts"), at("track.img")},
        {"img-compose", "--image", at("image.png"), "--name1", at("name1.png"), "--name2",
         at("name2.png"), "-o", at("composed.img"), "--palette-file", at("Palette.555"),
         "--report-colours"},
        {"palette-extract", at("swatch.png"), "--palette-file", at("Palette.555")},
        {"palette-create", at("swatch.png"), "--palette-file", at("again.555")},
        {"palette-create", at("palette.png"), "--palette-file", at("circuit.555")},
        {"img-compose", "--image", at("image.raw"), "--name1", at("name1.raw"), "--name2",
         at("name1.raw"), "-o", at("raw.img"), "--palette-file", at("circuit.555")},
        {"circuits-write", at("Circuits.bin"), "--file-name", "alder", "--menu-name", "Ridge",
         "--id1", "1", "--id2", "0", "--length", "2500", "--laps", "3", "--level", "2"},
        {"circuits-read", at("Circuits.bin")},
    };
    for (const auto& arguments : plain) {
        SCOPED_TRACE(arguments.front());
        const test::CliResult result = test::runCli(arguments);
        EXPECT_EQ(0, result.exit) << test::describe(result);
        const std::string loaded = takeTraces(traces);
        EXPECT_NE(std::string::npos, loaded.find("calling init")) << "no trace was written";
        EXPECT_EQ("", qtLines(loaded));
    }
    EXPECT_TRUE(
        test::bytesEqual(test::readBytes(at("track.img")), test::readBytes(at("composed.img"))));

    const std::vector<std::vector<std::string>> drawing = {
        {"preview", at("track.img"), "-o", at("preview.png")},
        {"palette-show", "-o", at("palette-show.png"), "--palette-file", at("Palette.555")},
        {"img-compose", "--image", at("image.png"), "--palette-file", at("Palette.555"), "--remap",
         "nearest", "--preview", at("fits.png")},
    };
    for (const auto& arguments : drawing) {
        SCOPED_TRACE(arguments.front() + " " + arguments[1]);
        const test::CliResult result = test::runCli(arguments);
        EXPECT_EQ(0, result.exit) << test::describe(result);
        EXPECT_NE(std::string::npos, qtLines(takeTraces(traces)).find("libQt6Gui"));
    }
}

} // namespace
