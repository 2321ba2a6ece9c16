#pragma once
// Where the game makes an item out of nothing or uses one up, it says so here;
// the turn probe's item ledger listens, so every other change of the item lists
// must conserve items. Silent unless a listener is set.

#include <functional>

namespace itemledger {

using Listener = std::function<void(int itemId, long change)>;
// Returns the listener it replaces, so a caller listening for a while can put it back.
Listener setListener(Listener listener);
// change > 0: items made; < 0: items used up.
void note(int itemId, long change);

}  // namespace itemledger
