// The hero in a monster's form and back: the form's fields, the pad and status
// bar that show what he can still do, his weapon and shield hidden while he
// is not himself.

#include <string>

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "items/hero_form_table.h"
#include "map/ActorMarks.h"
#include "scene/EffectId.h"
#include "scene/GameScene.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

// Tag of the mark that henge takes off together with the seal.
constexpr int kSealMark = 42;
constexpr int kWeaponSlot = 0;
constexpr int kShotSlot = 3;
// Stands for a speed change that lasts as long as the form does; the way back sets the turns to 0.
constexpr int kLasting = 9999;
constexpr float kBackExtra = 0.1f;

// Ties a table row to the live label. A part without a label gives null, which applyCaption skips.
engine::Label* captionOf(Hud& hud, heroform::Caption part) {
    switch (part) {
    case heroform::Caption::Button12: return hud.padCaption12;
    case heroform::Caption::Button11: return hud.padCaption11;
    case heroform::Caption::ShotCount: return hud.shotCountLabel;
    case heroform::Caption::Button16: return hud.padCaption16;
    case heroform::Caption::Button17: return hud.padCaption17;
    case heroform::Caption::Button18: return hud.padCaption18;
    }
    return nullptr;
}

// The icons belong to the Hud, the other two are children of the hero looked up by tag, so the
// result is null when he has no such child.
engine::Sprite* pictureOf(Hud& hud, Enemy& hero, heroform::Picture part) {
    switch (part) {
    case heroform::Picture::WeaponIcon: return hud.weaponIcon;
    case heroform::Picture::ShotIcon: return hud.shotIcon;
    case heroform::Picture::WeaponSprite: return hero.getChildByTag<engine::Sprite>(maprules::kWeaponTag);
    case heroform::Picture::ShieldSprite: return hero.getChildByTag<engine::Sprite>(maprules::kShieldTag);
    }
    return nullptr;
}

void applyCaption(engine::Label* label, const heroform::CaptionLook& look) {
    if (!label) return;
    // A text kind other than these two leaves the caption as it is. Colour is decided separately,
    // so a row can change either one alone.
    if (look.text == heroform::Text::Key) label->setString(LocalizedString(look.value));
    if (look.text == heroform::Text::Literal) label->setString(look.value);
    if (look.recolour) label->setColor(look.colour);
}

void applyPicture(Hud& hud, engine::Sprite* sprite, const heroform::PictureLook& look) {
    if (!sprite) return;
    if (look.frame == heroform::Frame::Named) hud.changeSprite(look.name, sprite);
    if (look.frame == heroform::Frame::WornWeapon) {
        // With no weapon equipped the icon keeps its present frame.
        if (const Item* weapon = hud.getEquip(kWeaponSlot)) hud.changeSprite(Item::itemFrameName(weapon->itemId), sprite);
    }
    if (look.scale != heroform::kKeepScale) sprite->setScale(look.scale);
}

// The pad, the status bar and the hero's sprite as the form shows them.
void showLook(Hud& hud, Enemy& hero, bool asMonster) {
    // Each row holds both looks of one part, so a part changed for the monster needs its human
    // look in the same row to be restored.
    for (const heroform::CaptionRow& row : heroform::kCaptions)
        applyCaption(captionOf(hud, row.part), asMonster ? row.monster : row.human);
    for (const heroform::PictureRow& row : heroform::kPictures)
        applyPicture(hud, pictureOf(hud, hero, row.part), asMonster ? row.monster : row.human);
}

// The member pointers in the tables decide what a form consists of. A number or flag missing there
// keeps its old value in both directions. The monster-only field is not written on the way back.
void copyForm(Enemy& hero, const Enemy& form, bool toMonster) {
    for (int32_t Enemy::*field : heroform::kCopiedNumbers) hero.*field = form.*field;
    for (bool Enemy::*flag : heroform::kCopiedFlags) hero.*flag = form.*flag;
    hero.unitName = form.unitName;
    if (toMonster) hero.*heroform::kMonsterOnly = form.*heroform::kMonsterOnly;
}

bool fastForm(int speedState) { return speedState == 3 || speedState == 4; }

}  // namespace

// Silent leaves out the smoke, sound and message in both directions. A seal on the hero is lifted
// first either way.
void GameScene::henge(bool silent, bool toMonster, int monsterKind) {
    Hud& hud = *Hud::getInstance();
    Enemy* hero = player;
    if (!hero) return;
    if (!silent) effectMake(EffectId::Smoke, hero->getPosition(), 0, nullptr);
    if (hero->specialSeal != 0) {
        hero->specialSeal = 0;
        enemyNormal(hero, kSealMark);
    }
    if (toMonster) {
        if (Item* shot = hud.getEquip(kShotSlot)) hud.itemReEquip(shot);
        showLook(hud, *hero, true);
        pendingFootMenu = 0;
        pendingPouchReopen = 0;
        // Copied now because copyForm overwrites the name, and the message needs both the old and
        // the new one.
        const std::string oldName = hero->unitName;
        // A temporary unit that serves as the source of values. The hero stays the same object, so
        // pointers to him remain valid.
        engine::RefPtr<Enemy> form(Enemy::createEnemy(monsterKind));
        copyForm(*hero, *form, true);
        // Read after the copy, so it is the form's speed that counts. States 1 to 4 are made
        // lasting, and 3 and 4 also skip the next action.
        if (hero->speedState >= 1 && hero->speedState <= 4) hero->speedTurns = kLasting;
        if (fastForm(hero->speedState)) skipNextAction = true;
        if (silent) {
            hero->actionsLeft = hero->actionsPerTurn;
            return;
        }
        hud.soundEffect("se_henge.wav");
        hud.labelMake(textf("text_200", oldName, hero->unitName), 0);
        return;
    }
    showLook(hud, *hero, false);
    // Kind 0 supplies the hero's own values. The fields reset below are set by hand after the
    // copy, before playerNormal runs.
    engine::RefPtr<Enemy> own(Enemy::createEnemy(0));
    copyForm(*hero, *own, false);
    hero->speedTurns = 0;
    hero->passWalls = 0;
    hero->aiMode = 0;
    playerNormal();
    // A silent return ends here and does not take the turn on.
    if (silent) return;
    hud.uiMode = UiMode::TurnRunning;
    hud.soundEffect("se_henge.wav");
    hud.labelMake(LocalizedString("text_203"), 0);
    hud.dialogValue = 1;
    // Equipment that no longer holds him up where he stands takes the turn on.
    if (soubi(false, false) != 0) return;
    // The turn goes on after a short wait, and only when soubi returned 0; otherwise turnNext
    // would run on top of what it started.
    after("turnNext", hud.baseWaitSeconds + kBackExtra, [this] { turnNext(); });
}
