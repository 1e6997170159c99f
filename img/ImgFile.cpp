#include "img/ImgFile.h"
