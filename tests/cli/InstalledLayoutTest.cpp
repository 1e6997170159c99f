// An installed quarnel-cli has no module beside it: it finds its picture module in the private
// folder that the install rules give it, by the way from its own folder, wherever the copy is
// and whatever name it is started by.
#include <algorithm>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CliRun.h"

namespace {

using test::Bytes;

TEST(CliInstalledLayout, FindsTheModuleInItsPrivateFolder) {
    test::TempFolder folder;
    // prefix/bin/quarnel-cli and the module where an installation under prefix puts it.
    const std::string bin = folder.path("prefix/bin/");
    const std::string moduleFolder = bin + QUARNEL_INSTALLED_MODULE_FOLDER;
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(moduleFolder);
    ASSERT_TRUE(std::filesystem::is_directory(moduleFolder));
    const std::string program = bin + "quarnel-cli";
    test::writeBytes(program, test::readBytes(test::cliPath()));
    ASSERT_EQ(0, ::chmod(program.c_str(), 0755));
    test::writeBytes(moduleFolder + "libquarnel-cli-qt.so", test::readBytes(QUARNEL_MODULE_PATH));
    // Started through a link elsewhere, as from a folder on PATH, it still looks beside itself.
    const std::string link = folder.path("quarnel-cli-link");
    ASSERT_EQ(0, ::symlink(program.c_str(), link.c_str()));
    test::writeBytes(folder.path("track.img"), test::makeImgBytes(168, 5));

    for (const std::string& started : {program, link}) {
        SCOPED_TRACE(started);
        // A preview is drawn by the module.
        const std::string png = folder.path("preview.png");
        test::removeFile(png);
        const test::CliResult result =
            test::runProgram(started, {"preview", folder.path("track.img"), "-o", png});
        EXPECT_EQ(0, result.exit) << describe(result);
        ASSERT_TRUE(test::exists(png));
        const Bytes written = test::readBytes(png);
        const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        ASSERT_GE(written.size(), signature.size());
        EXPECT_TRUE(std::equal(signature.begin(), signature.end(), written.begin()));
    }
}

} // namespace
