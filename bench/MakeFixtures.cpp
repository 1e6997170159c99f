// Writes the benchmark files into a folder, for scripts/bench-compare.sh.
#include <cstdio>
#include <exception>

#include "Fixtures.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quarnel_bench_fixtures FOLDER\n");
        return 2;
    }
    try {
        bench::writeFixtures(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
