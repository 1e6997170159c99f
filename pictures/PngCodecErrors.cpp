// PngSizeError's constructor for programs that link the PNG codec without the Qt picture code
// (PngFiles.cpp defines it too). A member of the codec's static library of its own, so that the
// linker takes it only where nothing else has defined it; it goes once the PNG types live
// beside the codec.
#include "pictures/PngFiles.h"

namespace pictures {

PngSizeError::PngSizeError(const std::string& name, int width, int height, const PngSize& accepted)
    : PngError("'" + name + "' is " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels, but " + accepted.rule),
      m_width(width), m_height(height) {}

} // namespace pictures
