#include "hud/ItemLedger.h"

#include <utility>

namespace itemledger {

namespace {
Listener& listener() {
    static Listener l;
    return l;
}
}  // namespace

Listener setListener(Listener l) { return std::exchange(listener(), std::move(l)); }

void note(int itemId, long change) {
    if (listener()) listener()(itemId, change);
}

}  // namespace itemledger
