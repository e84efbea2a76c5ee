#include "game/pop_share.h"
