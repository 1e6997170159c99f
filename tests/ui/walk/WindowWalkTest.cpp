// Seeded random walks through the real window, each step checked against the model of the
// window's rules: the walks kept from divergences found so far, a fixed budget of seeds on every
// test run, and (when asked by the environment) a long run for scripts/walk-long.sh.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ui/walk/WalkDriver.h"

namespace {

using walk::WalkCase;

// Walks that once diverged, shrunk, each with what it showed; every one must now agree.
struct KeptWalk {
    const char* why;
    const char* palette;
    std::vector<const char*> actions;
};

const KeptWalk Kept[] = {
    {"a track list loaded while the cursor was moved in the track file name put the cursor where "
     "the keys had last typed, not where it was shown",
     "distinct",
     {"field Circuit_Bin_File_Name_MEdit", "key Right", "drop Circuit_Bin_Tga_1_edit odd.bin"}},
    {"Ctrl+Page Down in a spin field stepped its value instead of selecting the next tab",
     "missing",
     {"field Circuit_Bin_Nbr_Laps_Spin", "key Ctrl+PgDn"}},
    {"a picture dropped on the circuit image's row that stops at a colour not in Palette.555 "
     "opens the row's menu, which the walks did not expect and nothing closed",
     "coarse",
     {"tab 2", "drop Source_Circuit_Image_File_Edit c168.raw",
      "drop Source_Circuit_Image_File_Btn stray168.raw", "key Tab"}},
    {"a palette extracted over the IMG file open was refused by the window, which the model did "
     "not expect",
     "bit15",
     {"open h169.img", "open long.bin", "key Ctrl+Tab",
      "click Extract_Circuit_Palette_From_IMG_Btn h169.img 2"}},
    {"Create IMG File over a picture that a source field names: refused, nothing written; then "
     "over a new file: written",
     "distinct",
     {"tab 2", "click Source_Circuit_Image_File_Btn c168.raw 0",
      "click Source_Circuit_Name_File_Btn n1.raw 0",
      "click Source_Circuit_Name_Mirrored_File_Btn n2.raw 0", "click Compose_IMG_File_Btn n2.raw 0",
      "click Compose_IMG_File_Btn c168.raw 0", "click Compose_IMG_File_Btn out.img 0"}},
    {"without Palette.555, circuit images whose import raised changed the document's height, and "
     "the name row's hover showed the document as it was before the last one",
     "missing",
     {"key Ctrl+Shift+Tab", "click Source_Circuit_Image_File_Btn c167i.png 0",
      "drop Source_Circuit_Image_File_Edit coarse168.raw nearest keep-nearest",
      "click Source_Circuit_Name_File_Btn n1.raw 1",
      "click Source_Circuit_Image_File_Btn c167.raw 0",
      "click Source_Circuit_Image_File_Btn png168.raw 0"}},
};

// A crash names the walk it happened in.
char crashNote[96] = "";

extern "C" void noteCrash(int signalNumber) {
    if (crashNote[0])
        (void)!::write(2, crashNote, std::strlen(crashNote));
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

struct CrashNotes {
    CrashNotes() {
        std::signal(SIGSEGV, noteCrash);
        std::signal(SIGABRT, noteCrash);
    }
    ~CrashNotes() {
        std::signal(SIGSEGV, SIG_DFL);
        std::signal(SIGABRT, SIG_DFL);
        crashNote[0] = '\0';
    }
};

// What a walk that diverged prints: its seed and divergence, and the shortest walk that still
// fails, ready to keep in Kept.
std::string divergenceReport(std::uint64_t seed, const walk::Generated& generated,
                             walk::BrokenRule broken = walk::BrokenRule::None) {
    const WalkCase shortest = walk::shrink(generated.walk, *generated.divergence, 600, broken);
    const auto again = walk::play(shortest, broken);
    return "walk of seed " + std::to_string(seed) + " diverged " +
           generated.divergence->toString(generated.walk) + "\nshortest walk that still does, " +
           (again ? again->toString(shortest) : std::string("(no longer fails)")) + "; keep it:\n" +
           shortest.toString();
}

// Plays the walk of `seed`; on a divergence, the report as a failure. Returns the number of
// actions played.
std::size_t walkSeed(std::uint64_t seed, std::size_t steps) {
    std::snprintf(crashNote, sizeof crashNote, "\ncrashed in the window walk of seed %llu\n",
                  static_cast<unsigned long long>(seed));
    const walk::Generated generated = walk::generate(seed, steps);
    if (generated.divergence)
        ADD_FAILURE() << divergenceReport(seed, generated);
    return generated.walk.actions.size();
}

TEST(WindowWalk, KeptWalksAgreeWithTheModel) {
    for (const KeptWalk& kept : Kept) {
        SCOPED_TRACE(kept.why);
        WalkCase walkCase{kept.palette, {}};
        for (const char* line : kept.actions) {
            const auto action = walk::Action::parse(line);
            ASSERT_TRUE(action) << line;
            walkCase.actions.push_back(*action);
        }
        const auto divergence = walk::play(walkCase);
        EXPECT_FALSE(divergence) << divergence->toString(walkCase);
    }
}

std::vector<std::string> linesOf(const WalkCase& walkCase) {
    std::vector<std::string> lines;
    for (const walk::Action& action : walkCase.actions)
        lines.push_back(action.toString());
    return lines;
}

WalkCase walkOf(const char* palette, const std::vector<std::string>& lines) {
    WalkCase walkCase{palette, {}};
    for (const std::string& line : lines) {
        const auto action = walk::Action::parse(line);
        if (!action)
            throw std::invalid_argument("not an action: " + line);
        walkCase.actions.push_back(*action);
    }
    return walkCase;
}

// The circuit image's menu every way (right clicks on the field and on Browse, the context-menu
// key, Shift+F10) with every entry, after a drop too, each fit's preview kept with either remap
// or cancelled, a fit of a picture that cannot be fitted (no preview, the import's answer), and
// the document fitted so composed: the window must agree with the model at each step (the menu,
// the fit's dialog on "PNG Images", the preview and the remap it opens on, the list's lines, the
// fit's box with its detail, the rows' hover, the document, the bytes written, nothing else
// changed). Random walks reach each of these only now and then.
TEST(WindowWalk, TheCircuitImageMenuAgreesEveryWay) {
    const WalkCase menuWalk = walkOf(
        "distinct",
        {"tab 2", "menu Source_Circuit_Image_File_Edit escape",
         "menu Menu dithered missing.raw 1 keep-nearest",
         "drop Source_Circuit_Image_File_Edit soft168.raw",
         "menu Source_Circuit_Image_File_Btn nearest soft168.raw 0",
         "menu Shift+F10 list soft168a.png 1", "menu Menu dithered soft168a.png 0 keep-nearest",
         "menu Shift+F10 nearest soft168a.png 2 cancel-fit",
         "menu Source_Circuit_Image_File_Btn nearest soft168.raw 1 keep-dithered",
         "menu Shift+F10 list c168.raw 0", "menu Menu nearest cancel",
         "menu Source_Circuit_Image_File_Edit list missing.raw 0",
         "drop Source_Circuit_Image_File_Btn soft168a.png list",
         "drop Source_Circuit_Image_File_Edit soft168.raw nearest cancel-fit",
         "drop Source_Circuit_Image_File_Edit soft168.raw dithered",
         "click Source_Circuit_Name_File_Btn n1.raw 0",
         "click Source_Circuit_Name_Mirrored_File_Btn n2.raw 0",
         "click Compose_IMG_File_Btn out.img 0"});
    const auto divergence = walk::play(menuWalk);
    EXPECT_FALSE(divergence) << divergence->toString(menuWalk);
}

// A model told to get one rule wrong diverges where the walk first uses that rule, and the
// shrinker leaves only what the divergence needs: here the tab change and the click, out of
// thirty steps of typing and abandoning it around them.
TEST(WindowWalk, ShrinkingLeavesOnlyTheStepsThatStillFail) {
    const char* fields[] = {"Circuit_Bin_File_Name_MEdit", "Circuit_Bin_Name_MEdit",
                            "Circuit_Bin_Length_MEdit", "Circuit_Bin_Nbr_Laps_Spin",
                            "Circuit_Bin_ID2_Spin"};
    std::vector<std::string> lines;
    for (int i = 0; i < 10; ++i) {
        lines.push_back(std::string("field ") + fields[i % std::size(fields)]);
        lines.push_back(i % 2 ? "type \"4b\"" : "type \"Zz 9\"");
        lines.push_back("key Escape");
    }
    const std::vector<std::string> needed = {"tab 1",
                                             "click Create_New_Palette_555_Btn distinct.raw 0"};
    lines.insert(lines.end(), needed.begin(), needed.end());
    lines.insert(lines.end(), {"tab 0", "field Circuit_Bin_Level_Spin", "key Up"});
    const WalkCase longWalk = walkOf("coarse", lines);

    const auto agreed = walk::play(longWalk);
    ASSERT_FALSE(agreed) << agreed->toString(longWalk);
    const auto broken = walk::BrokenRule::CreatePaletteWritesNothing;
    const auto divergence = walk::play(longWalk, broken);
    ASSERT_TRUE(divergence) << "the broken rule goes unnoticed";
    EXPECT_EQ(divergence->step, 31u);
    EXPECT_EQ(divergence->aspect, "program/Palette.555 bytes");

    const WalkCase shortest = walk::shrink(longWalk, *divergence, 600, broken);
    EXPECT_EQ(linesOf(shortest), needed);
    const auto again = walk::play(shortest, broken);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->aspect, divergence->aspect);
    EXPECT_FALSE(walk::play(shortest)) << "only the broken rule fails it";
}

// A seeded walk that diverges is reported with its seed and the shortest walk that still fails,
// which then fails again where the report says.
TEST(WindowWalk, ADivergentSeedIsReportedWithItsShortestWalk) {
    const auto broken = walk::BrokenRule::CreatePaletteWritesNothing;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        const walk::Generated generated = walk::generate(seed, 60, broken);
        if (!generated.divergence)
            continue;
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string report = divergenceReport(seed, generated, broken);
        EXPECT_EQ(report.rfind("walk of seed " + std::to_string(seed) + " diverged after step ", 0),
                  0u)
            << report;
        EXPECT_EQ(report.find("(no longer fails)"), std::string::npos) << report;
        const WalkCase shortest = walk::shrink(generated.walk, *generated.divergence, 600, broken);
        EXPECT_NE(report.find(shortest.toString()), std::string::npos) << report;
        EXPECT_LE(shortest.actions.size(), generated.walk.actions.size());
        // It ends where the palette was created: a click on the button, or Space on it.
        const walk::Action& last = shortest.actions.back();
        using Gesture = walk::Action::Gesture;
        EXPECT_TRUE((last.gesture == Gesture::Click && last.control == walk::Ctl::CreatePalette) ||
                    (last.gesture == Gesture::Press && last.key == walk::Key::Space))
            << report;
        return;
    }
    FAIL() << "no walk of seeds 1 to 40 created a palette";
}

// A failing walk is printed to be kept: every action prints as a line that parses back to it.
TEST(WindowWalk, ActionsPrintAsLinesThatParseBack) {
    const walk::Generated generated = walk::generate(5, 150);
    ASSERT_FALSE(generated.divergence) << generated.divergence->toString(generated.walk);
    const std::vector<std::string> lines = linesOf(generated.walk);
    EXPECT_EQ(linesOf(walkOf(generated.walk.palette.c_str(), lines)), lines);
    // And the walk as a kept case holds the same lines, quotes escaped.
    const std::string kept = generated.walk.toString();
    for (const std::string& line : lines) {
        std::string escaped;
        for (char c : line)
            escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
        EXPECT_NE(kept.find("\"" + escaped + "\""), std::string::npos) << line;
    }
}

// The fixed budget of every test run: seeds 1 to Walks, in groups of WalksAGroup, each group a
// test of its own so that ctest runs them side by side. A fault that one walk in 200 finds is
// missed by N walks with the chance (199/200)^N: 600 walks miss it once in 20 runs.
constexpr std::uint64_t Walks = 600;
constexpr std::uint64_t WalksAGroup = 20;
constexpr std::size_t StepsPerWalk = 150;

class SeededWalks : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(SeededWalks, AgreeWithTheModel) {
    CrashNotes notes;
    const std::uint64_t first = GetParam();
    for (std::uint64_t seed = first; seed < first + WalksAGroup && seed <= Walks; ++seed)
        walkSeed(seed, StepsPerWalk);
}

INSTANTIATE_TEST_SUITE_P(WindowWalk, SeededWalks,
                         ::testing::Range<std::uint64_t>(1, Walks + 1, WalksAGroup),
                         [](const ::testing::TestParamInfo<std::uint64_t>& info) {
                             return "Seeds" + std::to_string(info.param) + "To" +
                                    std::to_string(std::min(info.param + WalksAGroup - 1, Walks));
                         });

// QUARNEL_WALK_SEEDS=FIRST:COUNT [QUARNEL_WALK_STEPS=N]: COUNT walks from seed FIRST, N actions
// each (150 unless given), with a summary for the record.
TEST(WindowWalk, LongRun) {
    const char* seeds = std::getenv("QUARNEL_WALK_SEEDS");
    if (!seeds)
        GTEST_SKIP() << "set QUARNEL_WALK_SEEDS=FIRST:COUNT (scripts/walk-long.sh does)";
    unsigned long long first = 0;
    unsigned long long count = 0;
    ASSERT_EQ(std::sscanf(seeds, "%llu:%llu", &first, &count), 2) << seeds;
    const char* stepsText = std::getenv("QUARNEL_WALK_STEPS");
    const std::size_t steps = stepsText ? std::stoul(stepsText) : StepsPerWalk;

    CrashNotes notes;
    const auto started = std::chrono::steady_clock::now();
    std::size_t played = 0;
    for (unsigned long long seed = first; seed < first + count; ++seed) {
        played += walkSeed(seed, steps);
        if ((seed - first + 1) % 500 == 0)
            std::fprintf(stderr, "walks %llu, steps %zu\n", seed - first + 1, played);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "window walk: seeds %llu to %llu, %zu steps (at most %zu a walk), %.0f s, "
        "%.0f steps/s, peak RSS %ld MB, divergences %d\n",
        first, first + count - 1, played, steps, seconds, played / seconds, usage.ru_maxrss / 1024,
        ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count());
}

} // namespace
