#include "game/scn_packs.h"
