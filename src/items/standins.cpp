// Stand-ins for item effects until their own files replace this one: scrolls
// and the pots that are used do nothing yet.

#include "items/effect_call.h"
#include "scene/GameScene.h"

// Scrolls and the pots that are used act once their own code comes; until
// then they do nothing.
itemeffect::Ending itemeffect::stillToCome(Call& c) {
    c.scene.failedMessage();
    return Ending::Common;
}
