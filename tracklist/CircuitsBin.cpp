#include "tracklist/CircuitsBin.h"
