#pragma once
// The photo filter and folder walk live in the engine (global/PhotoFiles.h).
#include "global/PhotoFiles.h"
