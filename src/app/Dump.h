#pragma once
// The dump's registry lives in hud/ so that every game folder can add a
// section; the driver's older spelling stays for code that still uses it.

#include "hud/Dump.h"

namespace app {
using dump::DumpSection;
using dump::dumpNode;
using dump::dumpState;
using dump::registerDumpSection;
}  // namespace app
