#include "game/pop_complete.h"
