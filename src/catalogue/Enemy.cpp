/*
 * Builds actors from the kind table and picks the sprite frame each one shows. Creation fills the
 * fields first, then adjusts health, walk pace and actions from them, and ends on the resting
 * frame. After that the picture follows from kind, decoy state, facing and walk frame, looked up
 * through a cache of frame names shared by all actors.
 */
#include "catalogue/Enemy.h"

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "platform/Random.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

// Pose and frame every actor shows first, and fixtures always.
constexpr int kRestPose = 6;
constexpr int kRestFrame = 1;

}  // namespace

Enemy* Enemy::createEnemy(int kind) {
    auto* actor = new Enemy();
    actor->initWithEnemy(kind);
    actor->autorelease();
    return actor;
}

// The table fields must be read before the derived ones below. A kind outside the table reads 0
// everywhere, so it starts with no hit points rather than failing here.
bool Enemy::initWithEnemy(int kind) {
    monsterKind = kind;
    int r = platform::roll(8);
    // Facing codes run from 1 to 8, hence the shift; fixtures take a roll too.
    facing = r + 1;
    unitName = LocalizedString(stringf("name_%d", kind));

    resistRank = retValue(kind, UnitAttribute::ResistRank);
    maxHitPoints = retValue(kind, UnitAttribute::MaxHitPoints);
    attackPower = retValue(kind, UnitAttribute::AttackPower);
    hitRate = retValue(kind, UnitAttribute::HitRate);
    defencePower = retValue(kind, UnitAttribute::DefencePower);
    critChance = retValue(kind, UnitAttribute::CritChance);
    specialKind = retValue(kind, UnitAttribute::SpecialKind);
    heldItem = retValue(kind, UnitAttribute::HeldItem);
    animFrameCount = retValue(kind, UnitAttribute::AnimFrameCount);
    canSwim = retValue(kind, UnitAttribute::CanSwim) != 0;
    canFly = retValue(kind, UnitAttribute::CanFly) != 0;
    expReward = retValue(kind, UnitAttribute::ExpReward);
    isFixture = retValue(kind, UnitAttribute::IsFixture) != 0;
    aiMode = retValue(kind, UnitAttribute::AiMode);
    speedState = retValue(kind, UnitAttribute::SpeedState);
    confusedTurns = retValue(kind, UnitAttribute::ConfusedTurns);
    berserkTurns = retValue(kind, UnitAttribute::BerserkTurns);
    isFriend = retValue(kind, UnitAttribute::IsFriend) != 0;
    attackBan = retValue(kind, UnitAttribute::AttackBan);
    dropChance = retValue(kind, UnitAttribute::DropChance);
    rareDropItem = retValue(kind, UnitAttribute::RareDropItem);
    expCurve = retValue(kind, UnitAttribute::ExpCurve);
    element1 = retValue(kind, UnitAttribute::Element1);
    element2 = retValue(kind, UnitAttribute::Element2);
    remainsSteps = retValue(kind, UnitAttribute::RemainsSteps);
    passWalls = retValue(kind, UnitAttribute::PassWalls);
    deathStyle = retValue(kind, UnitAttribute::DeathStyle);

    hitPoints = maxHitPoints;
    // Two-frame walks step a little slower so they read like the three-frame ones.
    if (animFrameCount == 2) animDelayBias = -2;
    // Adds to the two-frame bias, so a slow kind with two frames ends at -6.
    if (speedState == SpeedState::Slow) animDelayBias -= 4;
    if (speedState == SpeedState::Fast) {
        actionsLeft = 2;
        actionsPerTurn = 2;
        speedTurns = 9999;
    }
    // Whatever facing was drawn, the first frame is the resting one; the walk
    // animation turns the actor from the next frame on.
    initWithSpriteFrameName(frameName(kind, kRestPose, kRestFrame));
    return true;
}

namespace {
// Spreads the key over 64 bits: kind from bit 32, pose from bit 16, frame at the bottom. Small
// values never overlap, and a clash would only cost time, since the map still compares whole keys.
struct FrameKeyHash {
    size_t operator()(const std::array<int, 3>& k) const {
        return std::hash<uint64_t>{}((static_cast<uint64_t>(static_cast<uint32_t>(k[0])) << 32) ^
                                     (static_cast<uint64_t>(static_cast<uint32_t>(k[1])) << 16) ^
                                     static_cast<uint32_t>(k[2]));
    }
};
}  // namespace

const std::string& Enemy::frameName(int kind, int pose, int frame) {
    static std::unordered_map<std::array<int, 3>, std::string, FrameKeyHash> names;
    // The insert leaves an empty string that is formatted only when the key is new. References
    // handed out stay valid as the map grows, because rehashing does not move its elements.
    auto [at, made] = names.try_emplace({kind, pose, frame});
    if (made) at->second = stringf("obj_%03d_%d_%d.png", kind, pose, frame);
    return at->second;
}

std::string Enemy::currentFrameName() const {
    // The decoy's look is chosen before the fixture test, so a fixture acting as decoy shows the
    // player at rest.
    int kind = decoyState != 0 ? static_cast<int>(MonsterKind::Player) : monsterKind;
    if (isFixture) return frameName(kind, kRestPose, kRestFrame);
    return frameName(kind, facing, animFrame);
}

// Changing facing, animFrame or decoyState alone leaves the old picture up until this runs.
void Enemy::showCurrentFrame() { setSpriteFrame(currentFrameName()); }
