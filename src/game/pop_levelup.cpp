#include "game/pop_levelup.h"
