// Until the run's save files are read back, a start finds nothing saved: no
// lost items, no pouch, no floor state, no companions, no actor file.
#include <string>

#include "map/MapTile.h"

void MapTile::loadItem(int selector) { (void)selector; }

void MapTile::mapLoadVec(bool points, std::string fileKey, int slot) {
    (void)points;
    (void)fileKey;
    (void)slot;
}

void MapTile::loadEnemy(bool playerOnly) { (void)playerOnly; }
