// Seeded random walks through the real window, each step checked against the model of the
// window's rules: the walks kept from divergences found so far, a fixed budget of seeds on every
// test run, and (when asked by the environment) a long run for scripts/walk-long.sh.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Plays the walk of `seed`; on a divergence, the shortest walk that still fails, as a kept case.
// Returns the number of actions played.
std::size_t walkSeed(std::uint64_t seed, std::size_t steps) {
    std::snprintf(crashNote, sizeof crashNote, "\ncrashed in the window walk of seed %llu\n",
                  static_cast<unsigned long long>(seed));
    const walk::Generated generated = walk::generate(seed, steps);
    if (generated.divergence) {
        const WalkCase shortest = walk::shrink(generated.walk, *generated.divergence);
        const auto again = walk::play(shortest);
        ADD_FAILURE() << "walk of seed " << seed << " diverged "
                      << generated.divergence->toString(generated.walk)
                      << "\nshortest walk that still does, "
                      << (again ? again->toString(shortest) : std::string("(no longer fails)"))
                      << "; keep it:\n"
                      << shortest.toString();
    }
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

// The fixed budget of every test run: seeds 1 to Walks.
constexpr std::uint64_t Walks = 24;
constexpr std::size_t StepsPerWalk = 150;

TEST(WindowWalk, SeededWalksAgreeWithTheModel) {
    CrashNotes notes;
    for (std::uint64_t seed = 1; seed <= Walks; ++seed)
        walkSeed(seed, StepsPerWalk);
}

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
