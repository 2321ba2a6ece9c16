#pragma once
// Overlays on actors: status animations, name plates, level labels, flashes,
// auras and the life gauge, each a child of the actor tagged by its mark.

#include <string>

class Enemy;
class Hud;

namespace statusmarks {

// The life gauge's step 1..10 by the share of life left; an actor without a
// maximum (0 or less) shows the empty step rather than dividing by it.
int lifeGaugeStep(int hitPoints, int maxHitPoints);
std::string lifeGaugeFrame(int hitPoints, int maxHitPoints);

// The text of the name plate: "x" in front when its special is forbidden.
std::string namePlateText(const Enemy& unit);

// Shows the overlay of `mark` on the actor, replacing an earlier child with
// that tag; a mark that shows nothing only clears the tag.
void show(Hud& hud, Enemy* unit, int mark);

}  // namespace statusmarks
