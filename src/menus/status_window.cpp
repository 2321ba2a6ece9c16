// The monster status window: one unit's picture and figures, beside the
// companion list for the companion under its cursor, or smaller beside the
// join question when the hero talks to a monster that would join.

#include <string>
#include <vector>

#include "catalogue/Enemy.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "menus/companion_rules.h"
#include "menus/menu_windows.h"
#include "text/TextFormat.h"

namespace {

using menus::menuLabel;
using menus::placeLabel;

constexpr const char* kTag = "status";
constexpr int kStatusZ = 10;
constexpr int kPicturePose = 6;
constexpr float kPictureScale = 2.5f;
constexpr float kTwoFrameSeconds = 0.15f;
constexpr float kThreeFrameSeconds = 0.13f;

// A null unit means there is nothing to show, and statusOpen then refuses to open. The monster of
// the join question leaves onFloor false although it stands on the floor.
struct Subject {
    Enemy* unit = nullptr;
    bool onFloor = false;  // found on the floor from the list: the check mark
};

// A companion only in the roster, as a new actor of its kind carrying the
// record's strength; its level and experience stay a new actor's.
Enemy* fromRecord(const Hud& hud, int index) {
    // The index is the place of the record's first Record4, not the number of the companion;
    // rows[1] and rows[2] are the elements that follow it. The caller must have checked the index,
    // as subjectOf does with holdsCompanion.
    const Record4* rows = &hud.companionRecords[static_cast<size_t>(index)];
    const int kind = static_cast<int>(rows[0].y);
    if (!menus::knownKind(kind)) {
        engine::logWarn(kTag, stringf("companion record %d names no monster kind (%d)", index, kind));
        return nullptr;
    }
    Enemy* unit = Enemy::createEnemy(kind);
    unit->specialKind = static_cast<int>(rows[0].w);
    unit->friendExtra = static_cast<int>(rows[1].x);
    unit->expCurve = static_cast<int>(rows[1].y);
    unit->attackCurve = static_cast<int>(rows[1].z);
    unit->defenceCurve = static_cast<int>(rows[1].w);
    unit->maxHitPoints = static_cast<int>(rows[2].w);
    // No current hit points are read from the record, so the unit is shown at full health.
    unit->hitPoints = unit->maxHitPoints;
    unit->attackPower = static_cast<int>(rows[2].x);
    unit->defencePower = static_cast<int>(rows[2].y);
    return unit;
}

Subject subjectOf(Hud& hud, bool fromList) {
    if (!fromList) {
        const int i = hud.talkTargetIndex;
        // Testing for i < 1 first keeps a negative index from turning into a huge size_t in the
        // second test. Index 0 is refused too.
        if (i < 1 || static_cast<size_t>(i) >= hud.floorMonsters.size()) return {};
        return {hud.floorMonsters.at(static_cast<size_t>(i)), false};
    }
    // A unit on the floor goes before its record, so its current level, experience and hit points
    // are shown rather than those of a new actor.
    if (Enemy* unit = hud.retFriend()) return {unit, true};
    // The roster's record; the followers' page has none to fall back on.
    const int index = menus::rosterRecord(hud.pageIndex, hud.cursorIndex);
    if (!menus::holdsCompanion(hud.companionRecords, index)) return {};
    return {fromRecord(hud, index), false};
}

// The values go over by position, so their order here must follow that of StatusUnit.
menus::StatusUnit statusUnit(const Enemy& unit) {
    return {unit.unitLevel,    unit.expPoints,   unit.expCurve,     unit.attackCurve,
            unit.defenceCurve, unit.attackPower, unit.defencePower, unit.speedState,
            unit.canFly,       unit.canSwim,     unit.specialKind};
}

void addPicture(Hud& hud, const Enemy& unit, const engine::Vec2& at) {
    const int kind = unit.monsterKind;
    engine::Sprite* picture =
        engine::Sprite::createWithSpriteFrameName(Enemy::frameName(kind, kPicturePose, 1));
    picture->setPosition(at);
    picture->setScale(kPictureScale);
    picture->setAliased(true);
    hud.infoWindow->addChild(picture, 1);
    // A fixture keeps the single picture set above and gets no animation.
    if (unit.isFixture) return;
    auto frame = [kind](int f) { return Enemy::frameName(kind, kPicturePose, f); };
    if (unit.animFrameCount == 3) {
        // Frame 2 comes again after 3, so the cycle swings back to 1 instead of jumping there.
        hud.animeSprite(picture, {frame(1), frame(2), frame(3), frame(2)}, kThreeFrameSeconds, -1);
    } else {
        hud.animeSprite(picture, {frame(1), frame(2)}, kTwoFrameSeconds, -1);
    }
}

// Anchored at the top left, so lines hang down from the given point. The label is returned for
// callers that colour it.
engine::Label* addLine(Hud& hud, const std::string& text, float size, int tag, const engine::Vec2& at) {
    return placeLabel(hud.infoWindow, menuLabel(hud, text, size), tag, engine::Vec2(0, 1), at);
}

void addLines(Hud& hud, const Enemy& unit, bool fromList, const menus::StatusLayout& layout, float y) {
    const menus::StatusFigures f = menus::statusFigures(statusUnit(unit));
    const float a = layout.a;
    const float b = layout.b;
    // Beside the join question the maximum stands in both places, so a wounded monster reads as
    // unhurt there.
    const int shownHitPoints = fromList ? unit.hitPoints : unit.maxHitPoints;
    // This level comes from the points recorded for the monster's kind, not from the unit, whose
    // own level is in the first line.
    const int recordLevel = Hud::companionLevel(hud.monsterRecordPoints(unit.monsterKind));
    // Builds the key of a text from its family and a number: "abi_%d" with 3 looks up "abi_3".
    auto text = [](const char* family, int n) { return LocalizedString(stringf(family, n)); };
    addLine(hud, textf("text_236", unit.unitName, unit.unitLevel, shownHitPoints, unit.maxHitPoints), 32, 100,
            engine::Vec2(a + 130, y));
    // The weaker element comes first in the text.
    addLine(
        hud,
        textf("text_237", f.attack, f.defence, unit.expPoints, f.toNextLevel, hud.nameGrowth(unit.expCurve),
              LocalizedString(f.speedKey), text("abi_%d", unit.element2), text("abi_%d", unit.element1)),
        28, 110, engine::Vec2(50, y - 110 + b));
    addLine(hud,
            textf("text_238", recordLevel, LocalizedString(f.movementKey),
                  text("strdef_%d", unit.attackCurve), text("strdef_%d", unit.defenceCurve)),
            28, 120, engine::Vec2(a + 260, y - 110 + b));
    // With b at 0 the line starts at (50 + a, y - 405); each unit of b moves it 10.5 to the right
    // and 11.6 up.
    addLine(hud, textf("text_239", LocalizedString(f.specialKey.c_str())), 28, 130,
            engine::Vec2(10.5f * b + 50 + a, y - 405 + 11.6f * b))
        ->setColor(engine::Color3B(55, 255, 140));
    if (fromList) {
        addLine(hud, text("spd_%d", unit.specialKind), 28, 130, engine::Vec2(25, y - 440))
            ->setColor(engine::Color3B(100, 255, 145));
    }
}

}  // namespace

void Hud::statusOpen(bool fromList) {
    // The subject is settled before anything else changes, so a failure plays its sound and leaves
    // the modes, the pad and an open window as they were.
    const Subject subject = subjectOf(*this, fromList);
    if (!subject.unit) {
        soundEffect("se_failed.wav");
        return;
    }
    const Enemy& unit = *subject.unit;
    soundEffect("se_select_3.wav");
    uiMode = UiMode::UnitStatus;
    menuState = MenuState::None;
    btnSentaku();
    menus::padOnly(*this, {10, 11});
    // The companion list waits underneath, hidden, until the window closes.
    if (fromList && menuBackLayer) menuBackLayer->setVisible(false);

    const menus::StatusLayout layout = menus::statusLayout(fromList);
    // The old window has to go before the pointer is overwritten, as nothing here could reach it
    // afterwards.
    if (infoWindow) infoWindow->removeFromParentAndCleanup(true);
    infoWindow = menus::framedWindow(*this, windowColor, layout.size.width, layout.size.height);
    infoWindow->setPosition(layout.corner);
    addChild(infoWindow, kStatusZ);
    const float top = layout.size.height + 65;
    if (subject.onFloor) {
        engine::Sprite* check = engine::Sprite::createWithSpriteFrameName("check.png");
        check->setPosition(20, top - 85);
        infoWindow->addChild(check, 1);
    }
    addPicture(*this, unit, engine::Vec2(layout.a + 75, top - 140));
    addLines(*this, unit, fromList, layout, top - 100);
}
