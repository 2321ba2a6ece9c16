#pragma once
// The one user-interface layer of the game, which also holds the run state
// that every other part of the game reads and writes: the actors and item
// lists, the cursors of every list window, the master input mode, the message
// queue, the settings, the counters of the run and the per-floor records.
//
// There is exactly one Hud for the whole process. Hud::getInstance() makes it
// on the first call, builds its screen furniture once and never releases it;
// every dungeon or town scene adds this same layer above its map layer, so all
// it holds survives floor and scene changes. Fields are plain public data:
// other code reads and writes them directly through Hud::getInstance().
//
// The member functions are spread over the folders of the subsystems that
// own them; each block below says which.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Types.h"
#include "engine/Value.h"
#include "catalogue/GridTypes.h"
#include "hud/ItemLedger.h"
#include "hud/KindRecord.h"

namespace engine {
class Label;
class Sprite;
class TileMap;
class TileLayer;
}  // namespace engine

class Enemy;
class Item;

// The master input and interface mode (`Hud::uiMode`): decides what a pad press
// does, whether the turn animation runs and which choice dialog opens.
// The field is a plain int, so values without a name here still fit.
namespace UiMode {
enum Value : int32_t {
    Free = 0,
    TurnRunning = 1,
    Attack = 2,
    SpecialAttack = 3,
    AttackVariant4 = 4,
    AttackVariant5 = 5,
    AttackVariant6 = 6,
    FloorChange = 8,
    Facing = 9,
    FacingHeld = 10,
    ItemList = 11,
    FootItemMenu = 12,  // the sub-menu of the selected item (also opened for the item underfoot)
    ItemDescription = 13,
    PotItemDescription = 14,
    ScrollPicker = 15,  // the blank scroll's list of scroll kinds
    KindHerbPicker = 17,  // the kind herb's list of companion kinds
    NameKeyboard = 19,
    KeyboardShotSlot = 20,
    MessageHistory = 21,
    SettingsList = 22,
    CompanionList = 23,
    CompanionSubMenu = 24,
    UnitStatus = 25,
    SettingEdit = 26,
    KeyboardPicker27 = 27,
    KeyboardTypingEnd = 28,
    BoxSell = 29,  // the storage box list
    ControlsHelp = 31,
    PotView = 33,
    PotSubMenu = 34,
    PutDown = 35,
    FootItemHandled = 36,
    Throwing = 37,
    Equipping = 38,
    TakeOutOfPot = 39,
    ExchangeFootItem = 40,
    EmptyWandWave = 41,  // an empty wand is waved
    StairPrompt42 = 42,
    StairPrompt43 = 43,
    StairPrompt44 = 44,
    TrapEffect = 45,
    MapOverview = 46,
    TwoItemChoose47 = 47,
    TwoItemChoose48 = 48,
    TwoItemApply49 = 49,
    Confirm50 = 50,
    Confirm51 = 51,
    Confirm52 = 52,
    ConfirmGiveUp = 53,
    MainMenu = 55,
    FloorQuake = 56,
    QuestList = 57,
    CompanionOrders = 59,
    Talking = 60,
    WandArrowSelector = 61,
    TwoItemChoose63 = 63,
    StoryEvent = 64,
    UnitRemoval = 65,
    FlickKeyboard = 66,
    FlickKeyboardShotSlot = 68,
    TalkDialog69 = 69,
    ShopPayment = 70,
    TownDialog71 = 71,  // open a storage box
    TownBoard = 72,
    TownDialog73 = 73,
    RunEndDarken = 74,
    RunEndRecord = 75,
    RunEndReturn = 76,
    RunEndToTown = 77,
    ResumeDialog = 79,
    Dialog80 = 80,  // sell a stored item
    Dialog81 = 81,
    Dialog82 = 82,
    ConfirmWarpOut = 83,
    TalkDialog84 = 84,
    QuestRunEnd85 = 85,
    QuestNextFloor = 86,
    QuestRunEnd87 = 87,
    QuestLeave = 88,
    TalkDialog89 = 89,
    Dialog90 = 90,
    LongMessage = 92,
    TalkDialog93 = 93,
    Dialog94 = 94,
    CompanionDialog95 = 95,
    Dialog96 = 96,
    CompanionDialog97 = 97,
    ReturnToTitle = 98,
    TownDialog99 = 99,
    Help = 100,  // also a town dialog
    TownDialog101 = 101,
    ZapConfirm = 102,  // the shot button asks first
    Tips103 = 103,
    Tips104 = 104,
    Tips105 = 105,
    Tips106 = 106,
    AccessorySelector = 107,
};
}  // namespace UiMode

// Which window receives pad input and key repeat (`Hud::menuState`).
namespace MenuState {
enum Value : int32_t {
    None = 0,
    ItemList = 11,
    ItemSubMenu = 12,
    KeyboardPicker15 = 15,
    KeyboardPicker17 = 17,
    Keyboard = 19,
    MessageHistory = 21,
    SettingsList = 22,
    CompanionList = 23,
    CompanionSubMenu = 24,
    SettingEdit = 26,
    KeyboardPicker27 = 27,
    PouchToBox = 30,
    ControlsHelp = 31,
    WhichItem = 32,
    MainMenu = 55,
    QuestList = 57,
    ShopItemList = 58,
    CompanionOrders = 59,
    WandArrowSelector = 61,
    FlickKeyboard66 = 66,
    FlickKeyboard67 = 67,
    Help = 100,
};
}  // namespace MenuState

class Hud : public engine::Layer {
public:
    // ---------------------------------------------------------------- the layer
    // (src/hud/Hud.cpp)
    static Hud* getInstance();
    static Hud* hud_Singleton;
    ~Hud() override;
    // Builds the pad, loads the user file, builds the message window and the
    // status bar, and schedules the per-frame update. Runs once, from getInstance.
    void hudMake();
    // Puts the Hud into a new dungeon or town scene at z 1. The Hud is moved out
    // of the scene that held it, so it is never a child twice.
    void attachToScene(engine::Node* scene);
    // Tests only: removes the Hud from its scene and destroys it, so that the
    // next getInstance() builds a fresh one with the constructor defaults.
    static void resetForTests();
    const char* typeName() const override { return "Hud"; }

    // ------------------------------------------------------------------ fields
    // Group 1: units and item lists
    TilePos townArrivalCell;  // (0, 0): the town map's own start cell
    engine::RefVector<Enemy> floorMonsters;  // element 0 is the player
    engine::RefVector<Item> floorItems;
    engine::RefVector<Item> pouch;
    engine::RefVector<Item> lostItems;
    engine::RefVector<Item> storageBox;
    engine::RefVector<Item> itemOverride;

    // Group 2: room, floor and window flags
    int currentRoom = -1;
    std::string saveSlotPrefix = "S1";
    // The town build keeps only the worn equipment in the pouch and sends the
    // rest to resale (the moveEquipToStore flag of the town code).
    bool pouchToResale = false;
    int fixedMapType = 0;
    engine::Rect currentRoomRect;
    bool dashStopRequest = false;
    bool boxMode = false;
    bool boxPutMode = false;  // the pouch list puts into the open box
    int messageTimer = 0;

    // Group 3: list cursors, input mode and dialog values
    int itemListPage = 1;
    int itemListRow = 0;
    int savedListRow = 0;
    int auxCursor = 0;
    int potPage = 0;
    int potRow = 0;
    int potContentRow = 0;
    int doreRow = 0;
    int dorePage = 0;
    int enterRow = 0;
    int enterPage = 0;
    int cursorIndex = 0;
    int pageIndex = 0;
    int talkTargetIndex = 0;
    int itemAction = 0;
    int keyRepeatVertical = 0;
    int keyRepeatHorizontal = 0;
    int menuState = MenuState::None;
    int footItemIndex = -1;
    int footItemCategory = 0;
    int uiMode = UiMode::Free;
    int keyboardReturnMode = UiMode::Free;
    int keyboardReturnMenu = MenuState::None;  // savedMenuState of the keyboard code
    int clockTick = 1;
    int boxNumber = 0;
    int dialogValue = 0;
    int dialogPageCount = 0;
    int dialogTopic = 0;
    int auxValue = 0;
    int oneShotFlag = 0;
    int subCursor = 0;
    engine::Vec2 flickStartPoint;  // where a flick keyboard's key was pressed
    int floorsInDungeon = 0;
    int markedMonsterKind = 0;
    int stairsFromShop = 0;
    std::array<int, 5> floorEffects{};

    // Group 4: node handles (not owning: each node belongs to its parent) and two cells
    engine::ColorLayer* exitCover = nullptr;  // blackFadeLayer of the end-of-run code
    engine::ColorLayer* fadeLayer = nullptr;
    engine::ColorLayer* messageWindow = nullptr;
    // Under the message window: the shop line's window, stretched around the
    // quick selectors' lists while they are shown.
    engine::ColorLayer* goldWindow = nullptr;
    static constexpr float kGoldWindowWidth = 200;
    static constexpr float kGoldWindowHeight = 100;
    engine::Label* keyboardTextLabel = nullptr;  // nameLabel of the keyboard code
    engine::Label* messageLabel = nullptr;
    engine::Label* itemPageLabel = nullptr;
    engine::Label* clockLabel = nullptr;
    // The full-screen parent of the item windows (hidden while the facing mode
    // shows the diagonals); the list, its page caption and its two detail panes
    // live from pouchOpen to pouchClose.
    engine::ColorLayer* itemWindowLayer = nullptr;
    engine::ColorLayer* itemListWindow = nullptr;
    engine::ColorLayer* itemPageWindow = nullptr;
    engine::ColorLayer* subMenuWindow = nullptr;
    engine::ColorLayer* potPreviewWindow = nullptr;
    engine::ColorLayer* itemPowerPane = nullptr;
    engine::ColorLayer* itemAbilityPane = nullptr;
    engine::ColorLayer* hpBarFill = nullptr;
    engine::ColorLayer* hpBarFrame = nullptr;
    engine::ColorLayer* hpBarBack = nullptr;
    engine::ColorLayer* statusBar = nullptr;
    engine::ColorLayer* infoWindow = nullptr;  // itemDescWindow: an item description, a status or the orders
    engine::ColorLayer* whichItemWindow = nullptr;
    engine::ColorLayer* keyboardLabelWindow = nullptr;  // nameBox of the keyboard code
    engine::ColorLayer* keyboardWindow = nullptr;
    engine::ColorLayer* menuWindow = nullptr;
    engine::ColorLayer* menuBackLayer = nullptr;
    engine::TileMap* keyboardMap = nullptr;
    engine::TileMap* sampleMap = nullptr;
    engine::TileLayer* keyboardKanaLayer = nullptr;      // "kanaLayer"
    engine::TileLayer* keyboardHiraLayer = nullptr;      // "hiraLayer"
    engine::TileLayer* keyboardAlphabetLayer = nullptr;  // "alphabetLayer"
    engine::Sprite* keyboardCursor = nullptr;
    TilePos keyCursorCell;  // keyPos of the keyboard code
    TilePos roomLeaveCell;
    engine::Sprite* cursorSprite = nullptr;
    engine::Sprite* subCursorSprite = nullptr;    // cursorSprite2, subMenuCursor
    engine::Sprite* valueCursorSprite = nullptr;  // cursorSprite3
    engine::Sprite* descCursorSprite = nullptr;
    engine::Sprite* weaponIcon = nullptr;
    engine::Sprite* shotIcon = nullptr;
    engine::Sprite* padButton12 = nullptr;
    engine::Sprite* padButton13 = nullptr;
    engine::Sprite* padButton14 = nullptr;
    engine::Sprite* padButton15 = nullptr;
    engine::Sprite* padButton16 = nullptr;
    engine::Sprite* padButton17 = nullptr;
    engine::Label* floorLabel = nullptr;
    engine::Label* levelLabel = nullptr;
    engine::Label* hpLabel = nullptr;
    engine::Label* fullnessLabel = nullptr;
    // The pad captions (padCaptions of the menu code): buttons 10 to 18 and the
    // shot count of button 11.
    engine::Label* padCaption10 = nullptr;
    engine::Label* shotCountLabel = nullptr;
    engine::Label* padCaption11 = nullptr;
    engine::Label* padCaption12 = nullptr;
    engine::Label* padCaption13 = nullptr;
    engine::Label* padCaption14 = nullptr;
    engine::Label* padCaption15 = nullptr;
    engine::Label* padCaption16 = nullptr;
    engine::Label* padCaption17 = nullptr;
    engine::Label* padCaption18 = nullptr;
    engine::Label* goldLabel = nullptr;

    // Group 5: frame colour, ability flags, queues and records
    engine::Color3B frameColor = engine::Color3B::WHITE;
    // One flag for item kind 1611, then one for each accessory kind 1700 + k.
    std::array<bool, 33> abilityFlags{};
    int killCount = 0;
    engine::Vec2 listCursorOffset;
    std::vector<std::string> messageHistory;
    // The option keys of the open item sub-menu and of the main menu, row by row.
    std::vector<std::string> subMenuKeys;
    std::vector<std::string> menuKeys;
    std::vector<std::string> messageQueue;
    std::vector<int> messageQueueKinds;
    std::vector<int> floorItemKinds;
    std::vector<int> specialItemKinds;
    bool resumeFlag = false;
    std::string runEndCause;  // runEndText of the record board code
    std::vector<Record4> companionRecords;
    std::vector<Record4> floorStateRecords;
    std::vector<TilePos> exploredFrontCells;
    std::vector<TilePos> exploredBackCells;
    std::vector<TilePos> changedCells;
    std::vector<Record4> identifyTable;
    std::vector<std::string> identifyLabels;
    PixelPos playerStartPos;
    PixelPos stairsPos;
    TilePos savedPlayerPos;
    int companionLimit = 1;
    int tilesetNumber = 1;
    float baseWaitSeconds = 0.2f;

    // Group 6: settings, one per key of the user file
    float setVolBGM = 10.0f;
    float setVolSE = 10.0f;
    engine::Color4B windowColor{0, 0, 30, 150};
    int setPadType1 = 0;
    int setPadType2 = 0;
    int setPadType3 = 0;
    int setTabletMode = 0;
    int setGameSpeed = 1;
    int setDashSpeed = 3;
    int setFlipAuto = 1;
    int setAutoEquip = 1;
    int setClockBattery = 0;
    int setMapType = 2;
    int setMapSize = 3;
    int setMapRoom = 3;
    int setMapWay = 3;
    int setMapAlpha = 0;
    int setCursorType = 1;
    int isCellGroupSprite = 1;
    int setKeyboardEng = 0;
    int setTidyType = 1;
    int setPotOpen = 1;
    int setMapFlip = 0;
    int setShadow = 1;
    int setSuperDash = 1;
    int autoTurnFlip = 1;  // not a setting: the dash-stop rule's next direction; not stored
    int setDashFlip = 1;
    int setSaveNum = 0;
    int setPutSC = 1;
    int setPopup = 1;
    int setWandBtn = 0;
    int setMapZ = 0;
    int setShopNoWindow = 0;
    int setMekkiHogo = 0;
    int setKeyFrick = 0;
    int setPierceChange = 0;

    // Group 7: counters and floor state of the run
    int townNumber = 0;
    bool inTown = true;
    int strength = 8;
    int strengthMax = 8;
    int strengthBonus = 0;
    int defense = 8;
    int defenseMax = 8;
    int defenseBonus = 0;
    int boostTurns = 0;
    int dungeonGold = 0;
    int townGold = 0;
    int turnCounter = 0;
    int shopRoom = -1;
    TilePos shopDoorCell;
    TilePos shopKeeperCell;
    int shopEntranceSide = 0;
    int shopDebt = 0;
    int unpaidTotal = 0;
    int dungeonId = 0;
    int saleAmount = 0;
    int floorNumber = 0;
    int inputWait = 0;
    int playerDead = 0;
    int mapRevealLevel = 0;
    int bgmNumber = 0;
    int persistentStatus = 0;
    int keptCounter = 0;
    int monsterHouseRoom = -1;
    int floorTurnLimit = 1500;
    int quakeStage = 0;

    // --------------------------------------------------- save store (SaveStore.cpp)
    // Scrambles every byte with one fixed byte; each undoes the other.
    static std::string angou(std::string text);
    static std::string hukugou(std::string text);
    // One key of the user file of the current slot, read and written whole.
    // The value is stored as given: callers scramble counters themselves.
    void userSave(const std::string& key, const std::string& value);
    // A scrambled counter of the user file; 0 when the file or key is missing.
    int userLoad(const std::string& key);
    // Raises a scrambled counter of the user file by one, capped at `cap`.
    void userCountUp(const std::string& key, int cap);
    // writable folder + slot prefix + file key.
    std::string savePath(const std::string& fileKey) const;
    // The whole map of a save file of the current slot; empty when missing or
    // unreadable. With forUpdate (a read-modify-write follows) a file that exists
    // but cannot be read is first set aside as path + ".bad" and logged, so the
    // write that follows does not silently replace what it held.
    // `writable` (when given) turns false only when such a file could not be set
    // aside: the caller then leaves the file alone.
    engine::ValueMap saveFileRead(const std::string& fileKey, bool forUpdate = false,
                                  bool* writable = nullptr);
    // Sets an unreadable save file aside (path + ".bad", then ".bad.2" ...: no
    // backup is replaced); false when it stays.
    bool saveFileSetAside(const std::string& path);
    // Writes a whole save file of the current slot as one transaction, or as
    // part of the save under way (SaveCommit.h).
    bool saveFileWrite(const std::string& fileKey, const engine::ValueMap& map);
    // The number stored scrambled under `key` in `map` (decimal rule; missing 0).
    static int scrambledValue(const engine::ValueMap& map, const std::string& key);
    static std::string scrambledText(int value);

    // Monster records: companion points per monster kind.
    static std::string monsterRecordKey(int monsterKind);
    int monsterRecordPoints(int monsterKind);
    void monsterRecordStore(int monsterKind, int points);
    // The level shown for a kind's points: points / 10, at most 99.
    static int companionLevel(int points);
    // Quest records: a non-zero marker per cleared quest floor.
    static std::string questRecordKey(int floor);
    bool questFloorCleared(int floor);
    // The same from the quest-record file read once for many floors.
    static bool questFloorCleared(const engine::ValueMap& records, int floor);
    void questRecordStore(int floor, int marker);
    // Known scrolls: a non-zero marker per scroll kind read in any run.
    static std::string knownScrollKey(int itemId);
    bool scrollKnown(int itemId);
    void knownScrollStore(int itemId, int marker);

    // --------------------------------------------------- user file (UserFile.cpp)
    // Once per process: the first start writes every default; a later start
    // loads the settings and the persistent values.
    void loadFirst();

    // ------------------------------------------------ HUD utilities (HudUtils.cpp)
    // The eight frame pieces (tags 80 to 87) in frameColor.
    void textBoxWaku(engine::ColorLayer* window);
    engine::Sprite* spSelectMake();
    void changeSprite(const std::string& frameName, engine::Sprite* sprite);
    // loops -1 runs forever; any other count removes the sprite when it ends.
    void animeSprite(engine::Sprite* sprite, const std::vector<std::string>& frameNames,
                     float delay, int loops);
    // As above for a finite count, calling `atEnd` after the last frame, just
    // before the sprite goes.
    void animeSprite(engine::Sprite* sprite, const std::vector<std::string>& frameNames,
                     float delay, int loops, std::function<void()> atEnd);
    void soundBGM(const std::string& file);
    void soundEffect(const std::string& file);
    Item* retWandYa(Item* item, bool keepCursor);
    bool isEnemyCollision(const TilePos& tile);
    Enemy* retFriend();
    bool dungeonEnter();
    std::string nameGrowth(int type);

    // ---------------------------------------------------------------------------
    // Control pad, status bar and clock, message window and per-frame update,
    // choice dialog (src/hud/ControlPad.cpp, StatusBar.cpp, MessageWindow.cpp,
    // ChoiceDialog.cpp). The pad's own code may add declarations to this block.
    //
    // hudMake runs, in order: padPanelMake(), loadFirst(), padButtonsMake(),
    // messageWindowMake(), hudMake2(), then schedules update.
    void padPanelMake();      // the pad panel (tag 89), its inner layer and divider
    void padButtonsMake();    // the 18 buttons with their captions and icons
    void messageWindowMake();  // messageWindow and messageLabel
    int btnSetuyaku(int position);
    void labelBtnMake(engine::Sprite* button, int position);
    engine::Vec2 pointController(engine::Sprite* button, int position);
    void btnReSet();
    void btnSample(bool show);
    void btnONOFF(bool on);
    void hudMakeReSet();
    void hudMake2();
    void refleshHud(int mode);
    // The floor label shows `kaiRet`, shrunk to the room left of the level label.
    void showFloorCaption();
    void clockPos();
    void clockTime();
    void labelMake(const std::string& text, int kind);
    void update(float seconds) override;
    void openSentaku();
    void closeSentaku(bool foldNow);
    void longMessage(int id, int pages);
    // Centre of pad button 1..18 in design coordinates as laid out now; (-1, -1),
    // off the screen, for any other number or before the pad is built.
    engine::Vec2 padButtonCentre(int button);
    // Adds the "pad", "messages" and "dialog" sections to the driver's dump.
    static void registerScreenDump();
    engine::ColorLayer* padPanel = nullptr;    // tag 89
    engine::ColorLayer* padDivider = nullptr;  // tag 88
    // --------------------------------------------------- end of the pad's block

    // ------------------------------------------- record boards and end of a run
    void keijibanOpen(int boardId);
    // Removes the open board, if any.
    void keijibanClose();
    static std::string convertCommaSeparatedNumber(int value);
    void exitDungeon(int mode);

    // ------------------------------------------------------- dungeon generation
    std::string kaiString();
    std::string kaiRet();
    void setFloorItem();
    int floorItem(bool goldChance);
    int floorTrap();
    int floorEnemy();
    int typeMimic();
    int bgmDungeon();
    void saveLoadVecSave(bool save, int floodedRoom, int ignored, const engine::Rect& floodedRect);
    void enemyResetValue(Enemy* actor, int mode);

    // ------------------------------------------- inventory, item rules, keyboard
    // The pouch and box window (src/inventory/pouch_window.cpp, item_rows.cpp).
    // The list shows `itemListPage` (1, 2 the pouch pages, 3 the item under the
    // hero, 4 a pot's contents; 1 to 10 the box pages in boxMode) with the
    // cursor on `itemListRow`; a redraw puts it on `savedListRow` (pouch and box
    // pages, consumed by the drawing) or `auxCursor` (a pot's contents).
    void btnPouchSet();
    void pouchOpen();
    void pouchClose();
    void pouchPage(bool withSound);
    // The rows' names and price tags again, after a change of names or prices.
    void pouchRePage(bool withSound);
    // Puts the cursor on `itemListRow`; a row without a label moves it first:
    // direction 6 to row 0, 2 to the last row there is, any other leaves it.
    void pouchCell(int direction, bool withSound);
    void boxCell(int direction, bool withSound);
    // One pad move: 2 and 6 the row, 4 and 8 the page; other values nothing.
    void pouchSelect(int code, bool withSound);
    void boxSelect(int code, bool withSound);
    // One item row: the label tagged 100 + row at `y` in `window`, coloured and
    // marked, with its price tag, group sprite and (row 0) the list cursor.
    void cellMake(Item* item, engine::ColorLayer* window, float y, int row, int fontSize);
    // A row label holding as much of `text` as fits the row, cut by whole characters.
    engine::Label* labelCell(const std::string& text, int fontSize);
    void labelMakeShopPrice(Item* item, engine::ColorLayer* window, int fontSize, float y);
    // Leaves a which-item list for the pouch list at the first item's place.
    void closeDore();
    void wakuColor(engine::ColorLayer* window, int mode);
    void btnSetBoxSell();
    // Takes the item out of whichever list holds it: the pouch, a pot in it,
    // the floor or a pot lying there (the pot's count lowered); an item in no
    // list is left alone and logged.
    void itemRemove(Item* item);
    // The same; false when no list held it.
    bool itemRemoveHeld(Item* item);

    // Names and identification (src/inventory/item_names.cpp, identification.cpp).
    std::string nameItem(Item* item);
    std::string nameGroup(Item* item);
    // New identification tables for a run in the dungeon.
    void sikiStart(int dungeonId);
    // The kind's record in `identifyTable`; not found() for a known kind.
    KindRecord sikiRet(int itemId);
    void sikiSet(Item* item);
    // Identifies a kind for the rest of the run, on the floor and in the pouch.
    void sikiBetu(int itemId);

    // Shop prices (src/inventory/shop_prices.cpp).
    int shopPouchRePrice();
    // What the shop pays for the item by itself (its contents not counted), never below 0.
    int shopPriceSell(Item* item);
    // The price to pay: the item itself and, unless selfOnly, every unpaid item
    // inside it; clearUnpaid makes them the player's.
    int shopItemPrice(Item* item, bool clearUnpaid, bool selfOnly);
    // Settles the bill: no debt, no unpaid goods in the pouch (nor on the
    // floor with alsoFloor). `why` tells the item ledger how: paid, or stolen.
    void shopBuy(bool alsoFloor, itemledger::Reason why = itemledger::Reason::Buy);

    // Equipment (src/inventory/equipment.cpp, wearing.cpp).
    void reEquipAll();
    // The worn item of a slot: 0 weapon, 1 shield, 2 accessory, 3 shot slot.
    Item* getEquip(int slot);
    // The ability id in slot 0..9 of an item; 0 for any other slot.
    static int gouseiRetAbility(int slot, const Item* item);
    // The percentage one ability slot of that ability gives.
    static int abilityValue(int abilityId);
    // How strong an ability is on the worn weapon (0) or shield (1); 0 absent.
    int abilityPercent(int equipSlot, int abilityId);

    // The arrow stack the arrows would join, or null (src/inventory/sub_menu.cpp).
    Item* yaGattaiHantei(Item* arrows);

    // The sub-menu and the accessors (src/inventory/sub_menu.cpp), the detail
    // panes and descriptions (item_description.cpp), wearing (wearing.cpp),
    // the quick selectors (quick_selectors.cpp), the keyboards (textentry/);
    // the which-item lists (item_pick.cpp), putting into pots and synthesis
    // (pot_put.cpp), boxes and sorting (storage_box.cpp).
    // Moves the sub-menu cursor: 2 up, 6 down, round the options.
    void pouchSubSelect(int direction);
    // Puts the sub-menu cursor on option `cursorIndex`, if there is one.
    void pouchSubCell(int direction, bool withSound);
    void hozonNameSelect(int code);
    void keyboardKeyMove(int code);
    void keyboardOpen();
    void keyboardOpenSC();
    // Converts the last character of the typed name by a mark (dakuten, else
    // handakuten) or the small-kana toggle; with applyNow the result goes onto
    // the name at once and "" comes back, else the caller appends it.
    std::string keyboardDaku(bool dakuten, bool applyNow, bool small);
    // The converted form of one character; "" when the mark does not apply.
    std::string keyboardRetDaku(const std::string& character, bool dakuten, bool small);
    // What the key under the cursor types on the visible layer; "" for none.
    std::string keyboardString();
    // A key cell to the pixel centre of its key in the key map (toPixel), or back.
    engine::Vec2 tilecoordMapKey(bool toPixel, const engine::Vec2& p);
    // A flick that will not end as a flick (a cancelled touch, the app sent
    // away) forgets its key and where it began.
    void keyboardTouchReset();
    void keybordFrickInput(int key, const engine::Vec2& releasePoint);
    // Closes the sub-menu onto the list it came from; with failSound the refusal sound.
    void pouchSubClose(bool failSound);
    void wandYaSelect(bool next);
    std::string nameAbility(int slot, Item* item);
    // Synthesis (src/inventory/pot_put.cpp): 1 when the item merged into a
    // content of the pot, 0 when it goes in as a new content; the source's
    // abilities into the target's free slots; the 1-based first empty usable
    // slot, 0 when all are filled.
    int gouseiIreru(Item* pot, Item* item);
    void gouseiAbility(Item* target, Item* source);
    int gouseiCheckAbilityNum(Item* item);
    // Opens the sub-menu of the selected item; false when nothing opened.
    bool pouchSubOpen(bool withSound);
    // The option keys the sub-menu offers for the item, in their order.
    std::vector<std::string> pouchSubSt(Item* item);
    // Runs the option under the cursor (the sub-menu's or the main menu's):
    // sets itemAction; true when the pad must carry the command out.
    bool pouchSubEnter();
    // The selected item by `itemListPage`, or null; the pot in use; the first
    // item of a two-item action.
    Item* itemRet();
    Item* potRet();
    Item* doreRet();
    // The pouch item kept for a two-item action by enterDore, at `enterPage`
    // and `enterRow`; null when that place holds nothing.
    Item* enterRet();
    // Carries out the two-item action of `itemAction` on the selection and the
    // first item: a code the caller acts on, 0 when it was refused.
    int enterDore();
    // Equips or takes off the selected item.
    void itemEquip(bool equip);
    // The detail panes beside the list: 0 clears the power and ability panes,
    // 1 fills them for equipment, 2 clears the pot preview, 3 fills it.
    void removeLc(int mode, Item* item);
    void pouchDescription(bool withSound);
    void descSelect(int code, bool withSound);
    void pouchTidy();
    void pouchtoBox();
    void pouchtoBoxDore();
    void boxtoPouch(bool sell);
    // The count of the open box beside the list.
    void makeLabelBoxCount();
    void itemSelect();
    void itemSellSelect();
    void closePot();
    // Looks into the selected pot; opens the which-item list (for a pot: what
    // goes in).
    void itemMiru();
    void itemDorewo(bool intoPot);
    void keyboardClose();
    void keyboardCloseSC();
    void keyboardInput(int key);
    void keybordFrickBtnSet(int layout);
    void pierceSelect();
    void itemReEquip(Item* item);
    // Switches the ability flags of a shield's or accessory's usable slots.
    void equipAbility(Item* item, bool on);
    // Sets the flag of one switchable ability; others are ignored.
    void abilityOnOff(int abilityId, bool on);
    void wandYaCount(Item* item);
    // The wand or arrows in the hero's hand and, when worn, in the shot icon.
    void changeWand(Item* item);

    // ------------------------------------------ menus: settings, companions, info
    void rirekiSelect(int code);
    void setteiSelect(int code);
    void setteiSelect2(int code);
    void sousaSelect(int code);
    void nakamaSelect(int code);
    // With 10: 1 a roster companion is taken along, 2 one is left behind, 0 otherwise.
    int nakamaSubSelect(int code);
    void nakamaOpen();
    // Fills the companion list's window with the page `pageIndex` names.
    void nakamaPage();
    void nakamaSubOpen();
    // The main menu; true when it comes back from a screen that was cancelled.
    void settingOpen(bool cancelledBack);
    // Renumbers the following companions 1..n in the actors and the records.
    void reTagFriend();
    void settingSelect(int code);
    // Closes the open menu screen (whatever menuBackLayer holds) and gives the pad back.
    void settingClose();
    // The pad as every list window of the menus wants it.
    void btnSentaku();
    // A framed window 20 points larger than the label each way, at `position`
    // (its anchor counts); the caller adds and places the label.
    engine::ColorLayer* makeLc(engine::Label* label, const engine::Vec2& position);
    void faqKotuOpen();
    void mondaiSelect(int code);
    void mondaiPage();
    void meireiSelect(int code);
    void meireiOpen();
    void statusOpen(bool fromList);
    void hatenaPage(int code);
    void hatenaOpen();
    void mondaiOpen();
    void rirekiOpen();
    void sousaOpen();
    void setteiOpen();
    // Fills the caption and value of one row of the settings page shown.
    void setteiPage(int row);
    // The explanation of the settings row under the cursor.
    void setteiInfo();
    void setteiEnter();
    void setteiEnter2();
    // Redraws the minimap sample of the settings from the minimap settings.
    void sampleReflesh();
    float mapScale();
    int colorSample(int colourChoice);

protected:
    Hud();
};
