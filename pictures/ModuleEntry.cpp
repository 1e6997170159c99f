// The entry point of the picture module: the drawing functions for quarnel-cli.
#include "pictures/PictureFunctions.h"

#ifdef _WIN32
#define QUARNEL_MODULE_EXPORT __declspec(dllexport)
#else
#define QUARNEL_MODULE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" QUARNEL_MODULE_EXPORT const pictures::PictureFunctions* quarnel_picture_functions() {
    return &pictures::pictureFunctions();
}
