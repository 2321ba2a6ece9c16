#pragma once
// The floor's map layer: the floor's tiled map with its named layers, the
// minimap, the fog and light clipping, the player's actor and the geometry
// lists of the floor that generation, the rules, display and saving share.
// A floor change refills this same layer; it is never made anew.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/GridTypes.h"
#include "engine/Node.h"
#include "map/Collision.h"
#include "map/FlipCode.h"

namespace engine {
class ClippingNode;
class Sprite;
class TileLayer;
class TileMap;
}  // namespace engine

class Enemy;
class Hud;
class Item;

// Which area the run is in (`Hud::dungeonId`, a plain int).
namespace DungeonId {
enum : int {
    Town = 0,  // `townNumber` picks the town map
    First = 1,
    Last = 5,  // 1..5 are generated dungeons
    Quest = 70,  // hand-made floors only; the run is never saved there
};
}  // namespace DungeonId

class MapTile : public engine::Layer {
public:
    static MapTile* create();
    bool init() override;
    void update(float dt) override;

    // The run save. It works from the Hud and the globals alone, never from a
    // map layer, so the shell may call it whatever scene is running; nothing is
    // written while no game was started from the title.
    static void saveMap(bool toBackground);

    // ------------------------------------------------------------ save files
    // (src/map/ItemFiles.cpp, GeometryFiles.cpp, ActorFile.cpp). The savers
    // read only the Hud, so they are static; the loaders that lay items and
    // actors on the floor need the layer.
    static void saveItem(int selector);
    void loadItem(int selector);
    // The box of lost items put back: the open box becomes the lost items'
    // file, which is read back as the lost items.
    static void lostItemsFromBox(MapTile* layer);
    // The open box, saved already, empties: it is no place until opened again.
    static void putAwayBox();
    static std::string saveItemSt(int fieldNumber, Item* item);
    void createItemLoad(int itemId, bool hidden, const TilePos& cell);
    static TilePos pointDropShop(int index);
    static void saveMap1(std::vector<Record4> records, std::vector<TilePos> points, std::string fileKey);
    void mapLoadVec(bool points, std::string fileKey, int slot);
    static void saveSikiName();
    static void loadSikiName();
    static void saveEnemy();
    void loadEnemy(bool playerOnly);
    void createEnemyLoad(int kind);

    const char* typeName() const override { return "MapTile"; }

    // ------------------------------------------------- cells and directions
    // A cell to the pixel position of its centre on the floor map or the
    // minimap (raised for actors on the floor map), and a pixel position back
    // to its cell; the argument's type says which way.
    PixelPos tileCoordDecoord(TilePos cell, bool onMinimap, bool unitOffset) const;
    TilePos tileCoordDecoord(PixelPos pixel, bool onMinimap, bool unitOffset) const;
    // The untyped form, for callers that hold a bare point and a direction
    // flag: toPixel reads the point as a cell and gives its pixel position.
    engine::Vec2 tileCoordDecoord(bool toPixel, const engine::Vec2& point, bool onMinimap, bool unitOffset) const;
    // The four-tile border of the floor map (every cell without a floor map).
    bool mapCollisionMax(TilePos cell) const;
    static TilePos flipAddPoint(int code, int part) { return maprules::flipAddPoint(code, part); }
    static TilePos flipMinusPoint(int code) { return maprules::flipMinusPoint(code); }
    static int flipSet(int fallback, int dx, int dy) { return maprules::flipSet(fallback, dx, dy); }
    static int flipOverSet(int code) { return maprules::flipOverSet(code); }
    static int flipWayRand(int clockwise, int code) { return maprules::flipWayRand(clockwise, code); }
    static TilePos nextPointSet(TilePos from, TilePos to) { return maprules::nextPointSet(from, to); }

    // -------------------------------------------------------- movement rules
    // May mover (null: a pure cell test) step, may a line pass, may something
    // be placed; a found occupant's index goes to the Hud's talkTargetIndex.
    int collisionMap(Enemy* mover, TilePos from, int dir, bool step, bool lineTest, bool placeTest);
    // 252 on ice, 253 on a damage floor, else 0.
    int collisionFloor(TilePos cell) const;
    // The minimap tile of a floor cell just opened.
    int hudFloor(TilePos cell) const;
    // After a dash step: must the player stop? May set the Hud's autoTurnFlip.
    bool isDashStop(int dir);
    // The floor's layers and actors as the rules read them.
    maprules::FloorView floorView() const;
    maprules::CollisionWorld collisionWorld(const Hud& hud) const;

    // ------------------------------------------------ floor build and reload
    // A new floor of the run's dungeon and floor (false) or the saved floor
    // (true), guarded by the floor-build mark (src/map/FloorBuild.cpp).
    void mapReMake(bool load);
    // The generated floor: built on the plain model, laid, saved (src/mapgen).
    void mapMake();
    void mapMakeTown();
    // Empties the geometry lists (not facingLineCells) and the Hud's floor
    // state and explored and changed cells.
    void shokika();
    // Puts a floor map in place of the old one (child tag 3, z 0) with its
    // named layers looked up and ordered; backZ is -22 on dungeon floors, -21
    // in town. Null leaves the layer without a floor map.
    void useFloorMap(engine::TileMap* map, int backZ);
    // A fresh minimap (child tag 4) with the player's cursor.
    void useMinimap(Hud& hud);
    // The player stands on a cell, facing a code; its pixel position becomes
    // the Hud's playerStartPos.
    void placePlayer(Hud& hud, TilePos cell, int facing);
    // The first open cell inside the border in reading order; the centre when
    // the floor has none.
    TilePos firstOpenCell() const;

    // ------------------------------------------- generation (src/mapgen)
    int mapValueType(int key);
    void mapTileRemove(const engine::Rect& area, bool water, bool corridor);
    void mapMetaAdd(int kind, TilePos cell, const engine::Rect& area, bool record);
    void mapTileCheck(const engine::Rect& area);
    void mapTile8(const engine::Rect& area);
    void mapTileChangeID(TilePos cell, int kind, bool keepFront);
    // mapTileChangeID of each (cell, keepFront) in order, on one read of the floor.
    void mapTileChangeIDs(const std::vector<std::pair<TilePos, bool>>& cells, int kind);
    // An opened cell loses its animated water and lava tiles.
    void removeAnimTile(TilePos cell);
    // Lays the floor's listed geometry again, the given steps of mapMakeLoad in
    // order, on the floor map read once (src/mapgen/StoredGeometry.cpp).
    void layStoredGeometry(std::initializer_list<int> steps);

    // ---------------------------------------- reloading a saved floor
    // (src/map/FloorReload.cpp)
    void mapLoad();
    void mapMakeLoad(int step);
    // false: show again what the worn items showed; true: choose and wear.
    void autoEquip(bool choose);
    void saveMap0();
    // Puts every companion next to the player.
    void setFriendPos();

    // ------------------------------------------------- hand-made floors
    // (src/map/FixedFloors.cpp)
    void mapMakeKotei(int number);
    // Turns the marker tiles into the start, rooms, corridors, gates, the
    // magic circle, stairs, monsters (pass 1) and wares (itemPass); a reload
    // re-applies only what the save files do not hold.
    void mapCheck(bool reload, bool itemPass);
    // One story scene: the player faces down, the floor, backdrop and actors
    // hide behind the long message, and the scenario step moves on.
    void scenarioEvent(int messageId, int pageCount, int newStep);

    // ------------------------------------------------------------------ fields
    // Node pointers are owned by the node tree; lists by value.
    engine::TileMap* floorMap = nullptr;      // child tag 3, z 0
    engine::TileLayer* makeLayer = nullptr;   // marker tiles of hand-made floors; hidden
    engine::TileLayer* overLayer = nullptr;   // z -19: water surface and object tops
    engine::TileLayer* frontLayer = nullptr;  // z -20: walls, item and trap tiles, stairs
    engine::TileLayer* metaLayer = nullptr;   // terrain kind per cell; hidden
    engine::TileLayer* backLayer = nullptr;   // floor graphics; z -22 (-21 in town)
    engine::TileMap* hudMap = nullptr;        // the minimap, child tag 4
    engine::TileLayer* hudFrontLayer = nullptr;
    engine::TileLayer* hudBackLayer = nullptr;
    engine::TileLayer* hudEnemyLayer = nullptr;
    engine::TileLayer* hudItemLayer = nullptr;
    engine::TileLayer* hudOverLayer = nullptr;
    std::array<engine::TileMap*, 2> clipMaps{};  // scrolling fog maps; null without fog
    engine::Sprite* fogStencil = nullptr;
    std::array<engine::Sprite*, 5> fogStencilParts{};
    engine::Sprite* sightStencil = nullptr;
    std::array<engine::Sprite*, 5> sightStencilParts{};
    Enemy* playerActor = nullptr;  // floorMonsters[0], made once by init
    engine::Sprite* hudCursor = nullptr;  // the player's mark on the minimap, tag 5
    engine::ClippingNode* fogClip = nullptr;    // inverted: shows only outside the light
    engine::ClippingNode* sightClip = nullptr;  // tag 2: actors and items, inside the light

    std::vector<Record4> roomBlocks;    // x, y, w, h: one block per room slot
    std::vector<Record4> rooms;         // x, y, w, h; all zero = no room; index = room number
    std::vector<TilePos> wayCells;      // corridor cells
    std::vector<TilePos> featureCells;  // features inside rooms; lakes never overwrite them
    std::vector<Record4> roomExits;     // x, y, room, direction dug (0 extra corridor)
    std::vector<TilePos> waterCells;
    std::vector<TilePos> riverCells;    // terrain 255
    std::vector<TilePos> fallCells;     // terrain 254
    std::vector<TilePos> roomStates;    // x = room, y = room state
    std::vector<TilePos> floorCells;    // every carved floor cell
    std::vector<TilePos> edgeQueue;     // waiting to be autotiled; not saved
    std::vector<TilePos> spawnCells;    // floor cells for random placement
    std::vector<Record4> metaRecords;   // x, y, terrain kind, 0
    std::vector<Record3> bandEnds;      // x, y, kind at both ends of a band; not saved
    std::vector<Record4> backRecords;   // x, y, back-layer tile, minimap tile
    std::vector<TilePos> facingLineCells;  // drawn by the map view; not saved
    float clipScrollSpeed = 0.4f;       // pixels per frame
    TilePos stairsCell;                 // of a hand-made floor
    engine::Rect gattaiRect;            // a merged room worked out by the generator
    std::array<int32_t, 3> reservedBlocks{99, 99, 99};  // 99 = none
    bool hudShowsTerrain = true;
    int32_t hudDrawMode = 1;
    int32_t hudRoomGid = 237;
    int32_t hudWayGid = 231;
    int32_t hudColorRow = 0;
    bool hudShowUnexplored = false;

    // ------------------------------------------------ placing items and actors
    // A new item or actor on the floor; false when refused (no cell, or the
    // floor holds all the items it can).
    bool createItem(int itemId, TilePos cell, bool hidden);
    bool createEnemy(int kind, TilePos cell);
    // Free cells near a centre for an actor or an item, the falling-rock fan,
    // and a random spawn cell; (0, 0) when none is found.
    TilePos pointPutEnemy(TilePos centre, Enemy* actor);
    TilePos pointPut(TilePos centre, bool riverOk, bool unused, bool forceRiverOk);
    TilePos pointStone(TilePos centre, int dir, int n);
    TilePos pointRandom(bool forItem, bool nearPlayerOk, bool specialFloorOk);

    // --------------------------------------------------- rooms, shops and theft
    int roomNumber(TilePos cell) const;
    int isRoomHantei(TilePos cell) const;
    // The player arrived on the cell: 0 corridor, 1 same room, 2 entered a
    // room, 3 left the shop into a corridor.
    int isRoomInOut(TilePos cell);
    void roomInOutWakeUp(int room);
    bool oyajiCheck() const;
    void shopOutCheck();
    void dorobou();

    // ------------------------------------------------ camera, light and minimap
    void updateBack(PixelPos playerPixel, bool overview);
    void updateClipper(bool rebuild);
    void hudMapUpdate(TilePos cell, bool inRoom, int firstDir, int dir);
    void mapItemHideCheck(TilePos cell);
    static int hudTile(int frontGid);
    void mapHudload();
    void mapHudRemake();
    void mapView(bool show, bool refresh);

    // ------------------------------------------------- status overlays on actors
    void enemyStatusEffect(Enemy* unit, int mark);
    // Adds the "play" section (rooms, shop, minimap, marks) to the driver's dump.
    static void registerPlayDump();

private:
    MapTile() = default;
    // The steps of init.
    void makeFog();
    void makeSight();
    void makePlayer(Hud& hud);
    void restoreRunPosition(Hud& hud);
    void buildStartFloor(Hud& hud);
    // The steps of mapReMake, in its order.
    // The tune restarts when it changed, unless a resumed floor keeps its
    // thief or house tune.
    struct FloorTune {
        bool change = false;
        bool keep = false;
    };
    void clearOldFloor();
    FloorTune resetFloorHud(Hud& hud, bool load);
    void setUpFog(Hud& hud);
    // Returns the fixed floor's number, 0 for a generated floor.
    int loadFloorMap(Hud& hud);
    void startTileAnimation();
    void emptyFloor(Hud& hud, bool load);
    void buildFloor(Hud& hud, int fixed, bool load);
    void setUpBossFloor(Hud& hud, bool load);
    void playFloorTune(Hud& hud, FloorTune tune);
    void settlePlayer(Hud& hud);
    // Companions stay (refreshed on a new floor, with their points), every
    // other actor goes.
    void carryCompanions(Hud& hud, bool load);
};

// Where the run is, from row 4 of the floor state (dungeon, town, the player's
// cell) and row 6 (the town build sends the pouch to resale); rows that are
// missing or name no known place leave the Hud as it is.
void applyFloorStateRows(Hud& hud);
