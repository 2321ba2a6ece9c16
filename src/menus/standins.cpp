// Stand-ins for the settings editor and the controls help until the menus'
// own code replaces this file: their pad input changes nothing yet.

#include "hud/Hud.h"

void Hud::setteiSelect2(int) {}

void Hud::sousaSelect(int) {}
