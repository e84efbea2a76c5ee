#include "game/pop_buypack.h"
