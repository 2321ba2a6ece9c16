/*
 * Both templates call the visitor once per listed field, passing the member's own name as text and
 * the member by reference. Nothing is returned and a visitor cannot stop the walk early, so one
 * that looks for a single name must ignore the other calls. The calls run in source order, so a
 * visitor that folds values together, such as a hash, gives another result when two lines change
 * places. The object type is deduced, so a const object yields const fields and a visitor that
 * writes to them does not compile.
 */
#pragma once
// Every stored field of an actor and of an item, by name and in declaration
// order, for the code that must see them all: the driver's dump, the state
// hash of replays and the `set` command. A visitor is called as
// visit(name, field) with the field itself (const when the object is), so one
// list serves reading and writing; a field added to a class joins here.

#include "catalogue/Enemy.h"
#include "catalogue/Item.h"

namespace catalogue {

// The visitor is one object for the whole walk, even when passed as a temporary, so it can gather
// a running result. It must accept every field type in the list, which takes a generic callable or
// a set of overloads.
template <class Unit, class Visit>
void visitEnemyFields(Unit& unit, Visit&& visit) {
    // The two velocities are pixels per frame: dashGivesWay divides the distance left to
    // stepTargetPos by stepFramesNow - 1, so 48 pixels with 17 frames gives 3.
    visit("stepVelocityX", unit.stepVelocityX);
    visit("stepVelocityY", unit.stepVelocityY);
    visit("animTick", unit.animTick);
    visit("animDelayBias", unit.animDelayBias);
    visit("animFrame", unit.animFrame);
    visit("animFrameCount", unit.animFrameCount);
    visit("animReverse", unit.animReverse);
    visit("attackMotion", unit.attackMotion);
    visit("hitTimer", unit.hitTimer);
    visit("hurtTimer", unit.hurtTimer);
    visit("secondStepDone", unit.secondStepDone);
    visit("extraRoundDone", unit.extraRoundDone);
    // settleTaken sets attackedThisRound when a fast actor's probe finds a target, and holdPlace
    // sets actedThisRound for a companion kept waiting.
    visit("attackedThisRound", unit.attackedThisRound);
    visit("actedThisRound", unit.actedThisRound);
    visit("inSight", unit.inSight);
    visit("isFixture", unit.isFixture);
    visit("stepFlag", unit.stepFlag);
    visit("canSwim", unit.canSwim);
    visit("canFly", unit.canFly);
    visit("decoyState", unit.decoyState);
    visit("critChance", unit.critChance);
    visit("specialKind", unit.specialKind);
    visit("invisibleLook", unit.invisibleLook);
    visit("criticalBlow", unit.criticalBlow);
    visit("moveDecision", unit.moveDecision);
    visit("moveAtOnce", unit.moveAtOnce);
    visit("regenFraction", unit.regenFraction);
    visit("element1", unit.element1);
    visit("element2", unit.element2);
    visit("remainsSteps", unit.remainsSteps);
    visit("passWalls", unit.passWalls);
    visit("deathStyle", unit.deathStyle);
    visit("unitName", unit.unitName);
    visit("monsterKind", unit.monsterKind);
    visit("unitLevel", unit.unitLevel);
    visit("hitPoints", unit.hitPoints);
    visit("attackPower", unit.attackPower);
    visit("defencePower", unit.defencePower);
    visit("expReward", unit.expReward);
    visit("actionsLeft", unit.actionsLeft);
    visit("facing", unit.facing);
    // A writer that moves a unit has several fields to keep in step: attacks measure from the
    // attacker's tilePos to the target's nextTilePos, and holdPlace resets nextTilePos, chaseGoal
    // and the pixel position stepTargetPos from tilePos together.
    visit("tilePos", unit.tilePos);
    visit("nextTilePos", unit.nextTilePos);
    visit("stepTargetPos", unit.stepTargetPos);
    visit("mapMarker", unit.mapMarker);
    visit("roomIndex", unit.roomIndex);
    visit("chaseGoal", unit.chaseGoal);
    visit("lastActTurn", unit.lastActTurn);
    visit("actionsPerTurn", unit.actionsPerTurn);
    visit("blockedCount", unit.blockedCount);
    visit("awareness", unit.awareness);
    visit("sightRange", unit.sightRange);
    visit("aiMode", unit.aiMode);
    visit("speedState", unit.speedState);
    visit("speedTurns", unit.speedTurns);
    visit("berserkTurns", unit.berserkTurns);
    visit("slowToggle", unit.slowToggle);
    visit("confusedTurns", unit.confusedTurns);
    visit("isFriend", unit.isFriend);
    visit("hitRate", unit.hitRate);
    visit("maxHitPoints", unit.maxHitPoints);
    visit("satiety", unit.satiety);
    visit("maxSatiety", unit.maxSatiety);
    visit("resistRank", unit.resistRank);
    visit("sleepTurns", unit.sleepTurns);
    visit("paralysisTurns", unit.paralysisTurns);
    visit("frozenTurns", unit.frozenTurns);
    visit("blindTurns", unit.blindTurns);
    visit("friendExtra", unit.friendExtra);
    visit("friendTag", unit.friendTag);
    visit("rareDropItem", unit.rareDropItem);
    visit("heldItem", unit.heldItem);
    visit("dropChance", unit.dropChance);
    visit("invisibleTurns", unit.invisibleTurns);
    visit("expPoints", unit.expPoints);
    visit("expCurve", unit.expCurve);
    visit("attackCurve", unit.attackCurve);
    visit("defenceCurve", unit.defenceCurve);
    visit("attackBan", unit.attackBan);
    visit("trappedTurns", unit.trappedTurns);
    // 0 leaves specials open; 1 stops those used at range but still lets blowSpecial choose;
    // anything higher stops both.
    visit("specialSeal", unit.specialSeal);
    visit("orderMode", unit.orderMode);
    visit("offFloor", unit.offFloor);
}

// potContents is left to the caller, which decides how deep to go.
template <class Thing, class Visit>
void visitItemFields(Thing& unit, Visit&& visit) {
    // showsOwnLabel and warpsQuietly are not visited either; cloneItem likewise leaves them at
    // their defaults.
    visit("itemName", unit.itemName);
    visit("itemTileGid", unit.itemTileGid);
    visit("itemCategory", unit.itemCategory);
    visit("itemPower", unit.itemPower);
    visit("basePrice", unit.basePrice);
    visit("flightPos", unit.flightPos);
    visit("flightSteps", unit.flightSteps);
    visit("isThrown", unit.isThrown);
    visit("isReflected", unit.isReflected);
    visit("isTemporaryItem", unit.isTemporaryItem);
    visit("isPiercing", unit.isPiercing);
    visit("flightDir", unit.flightDir);
    visit("floorRequirement", unit.floorRequirement);
    visit("itemReserved1", unit.itemReserved1);
    // Writing itemId changes the number alone. Name, category, tile and picture were derived from
    // the old id in initWithItem and stay as they were.
    visit("itemId", unit.itemId);
    visit("isHiddenOnMap", unit.isHiddenOnMap);
    visit("itemTilePos", unit.itemTilePos);
    visit("itemReserved2", unit.itemReserved2);
    visit("identifyState", unit.identifyState);
    visit("plusValue", unit.plusValue);
    visit("quantity", unit.quantity);
    visit("usedCount", unit.usedCount);
    visit("isStarred", unit.isStarred);
    visit("isShopGoods", unit.isShopGoods);
    visit("curseState", unit.curseState);
    // This field is an array of ten, passed by reference. A visitor that takes its argument by
    // value receives a pointer instead, and would dump or hash an address rather than the slots.
    visit("abilitySlots", unit.abilitySlots);
    visit("isEquipped", unit.isEquipped);
    visit("containerIndex", unit.containerIndex);
    visit("mimicState", unit.mimicState);
    visit("abilitySlotCount", unit.abilitySlotCount);
    visit("customLabel", unit.customLabel);
    visit("itemRank", unit.itemRank);
    visit("itemReserved3", unit.itemReserved3);
    visit("itemReserved4", unit.itemReserved4);
}

}  // namespace catalogue
