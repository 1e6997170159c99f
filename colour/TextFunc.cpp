#include "colour/TextFunc.h"
