// Loads the picture module (the drawn pictures, see pictures/PictureFunctions.h) the first time a
// command draws one.
#pragma once

#include "cli/WholeBatchError.h"
#include "pictures/PictureFunctions.h"

namespace cli {

// The module's functions. Throws WholeBatchError, naming the module and the reason, when it
// cannot be loaded.
const pictures::PictureFunctions& pictureModule();

} // namespace cli
