#include "game/pop_congratulation.h"
