#pragma once
// The "turn" section of the driver's dump, and what `set /turn/...` may write.

void registerTurnSection();
