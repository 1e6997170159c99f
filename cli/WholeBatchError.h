// A failure that would hit every file of a batch the same way (the picture module missing, a
// Palette.555 that cannot be used): a batch does not catch it per file, so main reports it once,
// the batch stops and the exit status is 1.
#pragma once

#include <stdexcept>
#include <string>

namespace cli {

class WholeBatchError : public std::runtime_error {
public:
    explicit WholeBatchError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace cli
