// The list pickers that name three items instead of the keyboard: the blank
// scroll chooses a scroll kind the player has read, the kind herb a monster
// kind he has raised a companion of to level 99, the storage pot one of its
// labels. The choice itself is carried out by the pad.

#include <string>

#include "catalogue/Item.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hud/Hud.h"
#include "hud/SaveFiles.h"
#include "inventory/textentry/entry_window.h"
#include "inventory/textentry/picker_tables.h"
#include "inventory/textentry/text_entry_rules.h"
#include "text/LocalizedString.h"
#include "text/TextFormat.h"

namespace {

using textentry::PickerLayout;

constexpr int kBlankScroll = 1399;
constexpr int kKindHerb = 1224;
constexpr int kSortButton = 15;
constexpr int kCursorZ = 1;
constexpr int kScrollChosen = 16;
constexpr int kKindChosen = 18;
// The mode in which storePickerChoice writes the label under the cursor to the pot.
constexpr int kLabelChosen = 28;

// Row 0 is the top one; y falls by kRowStep for each row below it.
float rowY(int row) { return textentry::kFirstRowY - textentry::kRowStep * static_cast<float>(row); }

// The tag encodes the place: firstTag plus kColumnStep per column plus the row. hozonNameSelect
// rebuilds the same sum from its cursor to find the label, so both must change together.
// keyboardWindow must be open already.
engine::Label* addRow(Hud& hud, const PickerLayout& layout, int column, int row, const std::string& text) {
    engine::Label* label = textentry::entryLabel(hud, text, static_cast<float>(layout.fontSize));
    label->setAnchorPoint(engine::Vec2(0, 1));
    label->setPosition(engine::Vec2(layout.columns[column], rowY(row)));
    hud.keyboardWindow->addChild(label, 1, layout.firstTag + textentry::kColumnStep * column + row);
    return label;
}

engine::Label* rowLabel(const Hud& hud, int tag) {
    return hud.keyboardWindow ? hud.keyboardWindow->getChildByTag<engine::Label>(tag) : nullptr;
}

void fillScrollKinds(Hud& hud) {
    const engine::ValueMap known = hud.saveFileRead(savefiles::kKnownScrollFile);
    const PickerLayout& layout = textentry::kScrollPicker;
    for (int column = 0; column < layout.columnCount; ++column) {
        for (int row = 0; row < textentry::kPickerRows; ++row) {
            // Kinds are numbered just as addRow numbers tags, so a row's distance from firstTag is
            // also its kind's distance from kFirstScrollKind.
            const int kind = textentry::kFirstScrollKind + textentry::kColumnStep * column + row;
            const bool read = Hud::scrambledValue(known, Hud::knownScrollKey(kind)) != 0;
            std::string text = "?";
            // A kind that can't be chosen still takes up its row, as "?", so the positions of the
            // others don't shift.
            if (textentry::scrollChoosable(kind, read)) {
                text = textentry::scrollRowText(LocalizedString(stringf("item_%d", kind)));
            }
            addRow(hud, layout, column, row, text);
        }
    }
}

void fillStorageLabels(Hud& hud) {
    const PickerLayout& layout = textentry::kStoragePicker;
    for (int column = 0; column < layout.columnCount; ++column) {
        for (int row = 0; row < textentry::kPickerRows; ++row) {
            const int label = textentry::kFirstStorageLabel + textentry::kColumnStep * column + row;
            addRow(hud, layout, column, row, LocalizedString(stringf("hozon_%d", label)));
        }
    }
}

// Both the drawing of a page and the search for the next one take levels from here, so they agree
// on what counts as raised.
int kindLevel(const engine::ValueMap& records, int kind) {
    return textentry::companionKindLevel(kind, Hud::scrambledValue(records, Hud::monsterRecordKey(kind)));
}

// The ten kinds of the page at `offset`, as rows that exist already or new ones.
void fillCompanionPage(Hud& hud, const engine::ValueMap& records, int offset) {
    const PickerLayout& layout = textentry::kCompanionPicker;
    for (int row = 0; row < textentry::kPickerRows; ++row) {
        const int kind = textentry::kFirstCompanionKind + offset + row;
        const int level = kindLevel(records, kind);
        const std::string name = level == 0 ? "???" : LocalizedString(stringf("name_%d", kind));
        const std::string text = stringf("★%d:%s", level, name);
        // The first call finds no rows and creates them; later pages rewrite the same labels. Row
        // 3 therefore keeps the tag firstTag + 3 on every page, whatever kind it shows.
        engine::Label* label = rowLabel(hud, layout.firstTag + row);
        if (label) {
            label->setString(text);
        } else {
            label = addRow(hud, layout, 0, row, text);
        }
        label->setOpacity(level < textentry::kChosenLevel ? textentry::kLockedOpacity : textentry::kOpenOpacity);
    }
}

// The "1" matches the offset 0 that openListPicker starts with. The number gets a tag because
// paging rewrites it; the arrows are never looked up again and need none.
void addPageMarks(Hud& hud) {
    engine::Label* page = textentry::entryLabel(hud, "1", 28);
    page->setPosition(engine::Vec2(textentry::kPageLabelX, textentry::kPageLabelY));
    hud.keyboardWindow->addChild(page, 1, textentry::kPageLabelTag);
    for (float x : {textentry::kNextArrowX, textentry::kPreviousArrowX}) {
        engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("select_1.png");
        arrow->setPosition(engine::Vec2(x, textentry::kArrowY));
        arrow->setFlippedX(x == textentry::kPreviousArrowX);
        hud.keyboardWindow->addChild(arrow, textentry::kArrowZ);
    }
}

void placeListCursor(Hud& hud, const engine::Node& row) {
    if (hud.keyboardCursor) {
        hud.keyboardCursor->setPosition(row.getPosition() + engine::Vec2(textentry::kCursorDx, textentry::kCursorDy));
    }
}

const PickerLayout& layoutOf(int uiMode) {
    if (uiMode == UiMode::KindHerbPicker) return textentry::kCompanionPicker;
    if (uiMode == UiMode::KeyboardPicker27) return textentry::kStoragePicker;
    return textentry::kScrollPicker;
}

// Anything that is not the scroll or the herb counts as the storage pot, so ask getsPicker first.
int pickerModeOf(const Item& item) {
    if (item.itemId == kBlankScroll) return UiMode::ScrollPicker;
    if (item.itemId == kKindHerb) return UiMode::KindHerbPicker;
    return UiMode::KeyboardPicker27;
}

}  // namespace

namespace textentry {

// A storage pot qualifies only once it is identified; the scroll and the herb do so in any state.
bool getsPicker(const Item& item) {
    return item.itemId == kBlankScroll || item.itemId == kKindHerb ||
           (item.itemId == ItemId::StoragePot && item.identifyState == IdentifyState::Known);
}

// The first test is a range over mode numbers, so any mode numbered between ScrollPicker and 18
// counts as a picker.
bool isPickerMode(int uiMode) {
    return (uiMode >= UiMode::ScrollPicker && uiMode <= kKindChosen) || uiMode == UiMode::KeyboardPicker27 ||
           uiMode == kLabelChosen;
}

// The cursor fields are reset before anything is drawn, so the first row is the selected one. The
// window must open before the rows are filled in, because addRow attaches them to it, and the
// cursor comes last because it takes its position from the first row.
void openListPicker(Hud& hud, const Item& item) {
    const int mode = pickerModeOf(item);
    hud.uiMode = mode;
    hud.menuState = mode;
    showPadButton(hud, kSortButton, false);
    hud.dialogPageCount = 0;
    hud.dialogTopic = 0;
    const PickerLayout& layout = layoutOf(mode);
    openEntryWindow(hud, layout.width, kPickerHeight, engine::Vec2(layout.x, kPickerY));
    if (mode == UiMode::ScrollPicker) fillScrollKinds(hud);
    if (mode == UiMode::KeyboardPicker27) fillStorageLabels(hud);
    if (mode == UiMode::KindHerbPicker) {
        fillCompanionPage(hud, hud.saveFileRead(savefiles::kMonsterRecordFile), 0);
        addPageMarks(hud);
    }
    engine::Sprite* cursor = hud.spSelectMake();
    hud.keyboardWindow->addChild(cursor, kCursorZ);
    hud.keyboardCursor = cursor;
    if (const engine::Label* first = rowLabel(hud, layout.firstTag)) placeListCursor(hud, *first);
}

// Only the storage pot's choice is stored here; for the other pickers this returns at once. The
// old label is cleared first, so closing the list without choosing, while still in
// KeyboardPicker27, leaves the pot with 0.
void storePickerChoice(Hud& hud) {
    if (hud.uiMode != UiMode::KeyboardPicker27 && hud.uiMode != kLabelChosen) return;
    Item* pot = hud.itemRet();
    if (!pot) return;
    pot->customLabel = 0;
    if (hud.uiMode == kLabelChosen) {
        // dialogTopic is the column's offset and dialogPageCount the row: column offset 0 and row
        // 4 give kFirstStorageLabel + 4. A sum past the last row of the last column is not stored,
        // and the pot keeps 0.
        const int label = kFirstStorageLabel + hud.dialogPageCount + hud.dialogTopic;
        if (label <= kFirstStorageLabel + kLastStorageOffset + kPickerRows - 1) pot->customLabel = label;
    }
    hud.pouchRePage(false);
}

}  // namespace textentry

// Moves the cursor for direction codes 2, 4, 6 and 8 and ignores others. dialogPageCount is the
// row in every picker, while dialogTopic is a column offset in the scroll and storage lists but a
// page offset in the companion list.
void Hud::hozonNameSelect(int code) {
    const bool columns = uiMode == UiMode::ScrollPicker || uiMode == UiMode::KeyboardPicker27;
    if (!keyboardWindow || (!columns && uiMode != UiMode::KindHerbPicker)) return;
    if (code != 2 && code != 4 && code != 6 && code != 8) return;
    int tag = 0;
    if (columns) {
        // The two column lists differ in length, so the offset of the last column is passed along
        // as the limit.
        const int last = uiMode == UiMode::ScrollPicker ? textentry::kLastScrollOffset : textentry::kLastStorageOffset;
        const textentry::PickerCursor moved = textentry::moveInColumns({dialogPageCount, dialogTopic}, code, last);
        dialogPageCount = moved.row;
        dialogTopic = moved.offset;
        tag = layoutOf(uiMode).firstTag + dialogTopic + dialogPageCount;
    } else {
        if (code == 2 || code == 6) {
            // The companion list has a single column, so the move is made with offset and limit 0
            // and only the row is taken; the page in dialogTopic stays as it was.
            dialogPageCount = textentry::moveInColumns({dialogPageCount, 0}, code, 0).row;
        } else {
            // The records are read only when a page is turned. The landing page depends on the
            // kinds' levels, so the lookup is handed over with the current offset.
            const engine::ValueMap records = saveFileRead(savefiles::kMonsterRecordFile);
            dialogTopic = textentry::companionPageLanding(dialogTopic, code,
                                                          [&records](int kind) { return kindLevel(records, kind); });
            // A new page starts at its top row.
            dialogPageCount = 0;
            fillCompanionPage(*this, records, dialogTopic);
            if (engine::Label* page = rowLabel(*this, textentry::kPageLabelTag)) {
                // Offsets count kinds and the label counts pages from 1: an offset of two
                // kColumnStep shows "3".
                page->setString(stringf("%d", dialogTopic / textentry::kColumnStep + 1));
            }
        }
        // The page offset is left out because all pages share one set of row labels.
        tag = textentry::kCompanionPicker.firstTag + dialogPageCount;
    }
    const engine::Label* row = rowLabel(*this, tag);
    if (!row) return;
    soundEffect("se_item_cell.wav");
    changeSprite("select_1.png", keyboardCursor);
    placeListCursor(*this, *row);
}
