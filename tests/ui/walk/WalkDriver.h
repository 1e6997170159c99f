// Plays walks on the real window, offscreen, as the window's tests drive it (its dialogs answered
// and its boxes recorded through the test's Prompts, drops, MainWindow::openFile), and compares
// the window with the model after every step. Walks are generated from a seed, replayed from their
// actions, and shrunk to the shortest sequence that still fails.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/walk/WalkActions.h"
#include "ui/walk/WindowModel.h"

namespace walk {

// A walk: the Palette.555 it starts with (a name of paletteSetups()) and its actions.
struct WalkCase {
    std::string palette;
    std::vector<Action> actions;
    // As an entry of a table of kept walks: {"palette", {"action", ...}}.
    std::string toString() const;
};

// Where the window and the model first disagreed.
struct Divergence {
    std::size_t step = 0; // the index of the action after which they disagreed
    std::string aspect;   // what disagreed ("Source_IMG_File_Edit text", "boxes", ...)
    std::string detail;   // what each showed
    std::string toString(const WalkCase& walk) const;
};

// Plays the actions that apply in turn (an action that a person could not make at that point,
// as a shorter walk may leave it, is skipped) and stops at the first divergence.
// `broken`: a rule the model gets wrong, for the test of the shrinking.
std::optional<Divergence> play(const WalkCase& walk, BrokenRule broken = BrokenRule::None);

// A walk of `steps` actions chosen from `seed` as it is played, stopping at a divergence.
struct Generated {
    WalkCase walk;
    std::optional<Divergence> divergence;
};
Generated generate(std::uint64_t seed, std::size_t steps, BrokenRule broken = BrokenRule::None);

// The shortest walk found, by leaving out actions, that still diverges in the same aspect.
// At most `replays` walks are played, each as play(walk, broken) plays it.
WalkCase shrink(WalkCase walk, const Divergence& divergence, int replays = 600,
                BrokenRule broken = BrokenRule::None);

} // namespace walk
