// The end of a run in a dungeon: the screen darkens, the way out and the
// record of the run appear, and the player confirms twice before the pad
// handler takes him home (or on into the quest dungeon). Each step starts the
// next change of the screen and either runs the next step when it ends or
// waits in a choice dialog.

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/TileMap.h"
#include "hud/Hud.h"
#include "hud/ItemLedger.h"
#include "hud/RunEnd.h"
#include "text/TextFormat.h"

namespace {

constexpr const char* kTag = "run end";
constexpr const char* kExitMap = "map_exit.tmx";
constexpr float kCoverSeconds = 0.5f;

// The steps a caller or the sequence itself asks for.
namespace RunEndStep {
enum : int {
    DarkenForRecord = 1,
    UncoverRecord = 2,
    RecordConfirmed = 3,
    DarkenForCount = 6,
    UncoverCount = 7,
};
}  // namespace RunEndStep

}  // namespace

void Hud::exitDungeon(int mode) {
    switch (mode) {
        case RunEndStep::DarkenForRecord:
        case RunEndStep::DarkenForCount: {
            itemAction = 0;
            uiMode = UiMode::RunEndDarken;
            openSentaku();
            // A sequence started again must not leave the first curtain behind.
            if (fadeLayer) fadeLayer->removeFromParentAndCleanup(true);
            fadeLayer = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 0));
            addChild(fadeLayer, 0, runend::kFadeLayerTag);
            exitCover = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255));
            exitCover->setOpacity(0);
            fadeLayer->addChild(exitCover, runend::kCoverZ, runend::kCoverTag);
            exitCover->runAction(engine::Sequence::create(engine::FadeIn::create(kCoverSeconds),
                                                          engine::CallFunc::create([this, mode] {
                                                              if (engine::TileMap* exit = engine::TileMap::create(kExitMap)) {
                                                                  exit->setPosition(0, -20);
                                                                  fadeLayer->addChild(exit, -1, runend::kExitMapTag);
                                                              }
                                                              keijibanOpen(999 + mode);
                                                              exitDungeon(mode + 1);
                                                          })));
            return;
        }
        case RunEndStep::UncoverRecord:
        case RunEndStep::UncoverCount: {
            auto uncovered = [this, mode] {
                uiMode = UiMode::RunEndRecord;
                if (mode == RunEndStep::UncoverCount) {
                    // The quest's gold stays in the quest.
                    itemledger::gold(itemledger::Reason::Quest, -dungeonGold);
                    dungeonGold = 0;
                    uiMode = oneShotFlag != 0 ? UiMode::QuestRunEnd87 : UiMode::QuestRunEnd85;
                }
                openSentaku();
                if (exitCover) exitCover->removeFromParentAndCleanup(true);
                exitCover = nullptr;
            };
            if (!exitCover) {
                uncovered();
                return;
            }
            exitCover->runAction(engine::Sequence::create(engine::FadeOut::create(kCoverSeconds),
                                                          engine::CallFunc::create(uncovered)));
            return;
        }
        case RunEndStep::RecordConfirmed:
            keijibanClose();
            uiMode = UiMode::RunEndReturn;
            openSentaku();
            return;
        default:
            engine::logWarn(kTag, stringf("no step %d at the end of a run", mode));
            return;
    }
}
