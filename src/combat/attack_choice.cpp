// Who attacks this turn, whom, and with what.

#include "catalogue/Enemy.h"
#include "map/MapTile.h"
#include "scene/GameScene.h"

namespace {

constexpr int kScanShift[8] = {0, 1, -1, 2, -2, 3, -3, 4};

}  // namespace

int GameScene::flipAttackSet(int dir, int n) {
    const int shift = n >= 0 && n < 8 ? kScanShift[n] : 0;
    return MapTile::flipOverSet(dir + shift);
}

bool GameScene::flipThrow(int a, int b) {
    const int d = ((b - a) % 8 + 8) % 8;
    return d == 0 || d == 1 || d == 7;
}
