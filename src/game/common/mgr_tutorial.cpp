#include "game/common/mgr_tutorial.h"
