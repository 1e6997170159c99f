// What the display-only field of a step shows: the file chosen for it or, after the step failed
// with a result code, "Error : N" with why in words beside it (the window puts that in the
// field's tooltip and its description for screen readers).
#pragma once

#include <string>

namespace ui {

struct StepField {
    // A path as the file layer takes it, "Error : N", or empty.
    std::string text;
    // Why the step failed; empty when it did not, or when the code says it all.
    std::string reason;

    friend bool operator==(const StepField&, const StepField&) = default;
};

} // namespace ui
