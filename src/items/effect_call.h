#pragma once
// One item effect on one unit, as its handler sees it: the unit, the item, how
// it came, and what the common end is to do after it. A handler says how it
// ended: the common end follows, the handler itself (or a call it made) owns
// the turn's continuation now, or it finished everything itself.

#include <string>

#include "catalogue/GridTypes.h"
#include "items/effect_table.h"

class Enemy;
class GameScene;
class Hud;
class Item;
class MapTile;

namespace itemeffect {

struct Call {
    GameScene& scene;
    Hud& hud;
    Enemy& unit;
    Item& item;
    bool monsterThrowHitOther;
    bool usedOrThrown;
    bool usedByPlayer;
    bool fromCombat;
    float endDelay;  // seconds before the common end's continuation

    bool onHero() const;
    bool boost() const;
    const std::string& name() const;
};

enum class Ending {
    Common,          // the common end disposes of the item and goes on
    OwnContinuation, // the turn goes on from the handler's own sequence or call
    Finished,        // disposed of and continued by the handler itself
};

using HandlerFn = Ending (*)(Call&);

// The handlers by family (src/items/food_herbs.cpp, status_effects.cpp and
// those named below).
Ending food(Call& c);
Ending healingHerb(Call& c);
Ending strengthHerb(Call& c);
Ending defenceHerb(Call& c);
Ending restoringHerb(Call& c);
Ending levelUpHerb(Call& c);
Ending levelDownHerb(Call& c);
Ending invisibility(Call& c);
Ending lifeHerb(Call& c);
Ending calmingHerb(Call& c);
Ending fullnessHerb(Call& c);
Ending statPoison(Call& c);
Ending strengthPoison(Call& c);
Ending defencePoison(Call& c);
Ending boostHerb(Call& c);
Ending freeze(Call& c);
Ending seal(Call& c);
Ending sleep(Call& c);
Ending confusion(Call& c);
Ending weakness(Call& c);
Ending speedUp(Call& c);
Ending slowing(Call& c);
Ending blindness(Call& c);
Ending decoy(Call& c);
Ending berserk(Call& c);
Ending paralysis(Call& c);
// Scrolls on the reader, his equipment and a chosen item
// (src/items/reader_scrolls.cpp); scrolls on the floor and its monsters, with
// the monster pot (src/items/floor_scrolls.cpp); the pots used for an effect
// (src/items/used_pots.cpp).
Ending readerScroll(Call& c);
Ending floorScroll(Call& c);
Ending usedPot(Call& c);
// The warp bolt and scroll; every other bolt by its id (src/items/bolt_*.cpp).
Ending warp(Call& c);
Ending bolt(Call& c);

// The hero is guarded against the effect of wand `wand` (a shield ability of
// any strength, or the worn accessory when one is given).
bool heroGuarded(Hud& hud, int wand, int accessory);
// The resisted picture on the hero and the handler's message; nothing else
// changes, and the common end follows.
Ending resist(Call& c, int tint, const std::string& message);
// The status mark on the unit.
void mark(Call& c, int statusMark);
// A line of the effect in the message window.
void say(Call& c, const std::string& text);
// The item lies in the pouch or on the floor, or inside a pot there.
bool inAPlace(const Hud& hud, const Item& item);
// A monster spends the action its throw or blow took (none left when it is
// barred from attacking).
void spendAction(Enemy* unit);
// The item leaves for good: a temporary one is let go, a trap stays, a pot
// loses a charge, anything else leaves its list (its tile first when it lay
// where it was picked from under the hero). The item ledger hears of it as
// used when the hero used it, as a hit otherwise.
void dispose(Call& c);
void dispose(GameScene& scene, Hud& hud, Item& item, bool usedByPlayer);
// The shop's line under the purse: the bill so far and the hero's gold.
void showShopLine(Hud& hud);
// A copy of the item lies on the cell, shown on the map and the minimap.
Item* layClone(MapTile& map, Hud& hud, const Item& original, TilePos cell);
// Unpaid goods landing outside the shop's room are billed and become the
// hero's; the shop's line shows the bill wherever they land.
void billLanding(Hud& hud, MapTile& map, GameScene& scene, const Item& flew, Item& clone);
// A thrown item that missed flies past the unit and comes down near it, or
// is lost with nowhere to land.
void missedThrow(GameScene& scene, Hud& hud, Item& item, const Enemy* target);

}  // namespace itemeffect
