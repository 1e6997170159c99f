// The entry point of the picture module: the PNG and picture functions for quarnel-cli.
#include "pictures/PictureFunctions.h"

extern "C" __attribute__((visibility("default"))) const pictures::PictureFunctions*
quarnel_picture_functions() {
    return &pictures::pictureFunctions();
}
