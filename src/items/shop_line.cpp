/*
 * Writes the bill and the gold as one label text; the bill adds shopPouchRePrice to the running
 * debt, and without a label nothing happens.
 */
#include "items/shop_line.h"

#include "engine/Label.h"
#include "hud/Hud.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

void shopline::show(Hud& hud) {
    if (!hud.goldLabel) return;
    hud.goldLabel->setString(stringf("%s %s G\u3000%s %s G", LocalizedString("word_200"),
                                     Hud::convertCommaSeparatedNumber(hud.shopDebt + hud.shopPouchRePrice()),
                                     LocalizedString("word_201"),
                                     Hud::convertCommaSeparatedNumber(hud.dungeonGold)));
}
