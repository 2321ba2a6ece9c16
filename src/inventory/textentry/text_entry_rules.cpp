/*
 * Turns grid cells, flicks and pad directions into text, new cells and new cursor positions,
 * mostly by lookup in constant tables, and keeps no state between calls. A touch passes through
 * flickDirection and then flickCell, whose result is the same kind of cell the grid cursor moves
 * over and can be given to keyFace for its text. Bad cells and unknown buttons yield empty text or
 * no cell instead of an error, and cursor moves wrap at the edges. Text width and companion levels
 * come in as functions, so the rules that need them can run without a screen or a game.
 */
#include "inventory/textentry/text_entry_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include "catalogue/ItemTable.h"
#include "catalogue/MonsterTable.h"
#include "hud/Hud.h"
#include "inventory/textentry/flick_tables.h"
#include "inventory/textentry/kana_mark_tables.h"
#include "inventory/textentry/key_tables.h"
#include "inventory/textentry/picker_tables.h"
#include "text/Utf8.h"

namespace textentry {

namespace {

// The pair whose first character is `character`; null when none.
const KanaPair* pairOf(std::span<const KanaPair> pairs, std::string_view character) {
    // A linear search, so the first match wins. The pointer returned reaches into the caller's
    // table, which must outlive it.
    const auto found = std::find_if(pairs.begin(), pairs.end(),
                                    [character](const KanaPair& p) { return character == p.from; });
    return found == pairs.end() ? nullptr : &*found;
}

// Jumps to the opposite end and is no modulo: with bounds 0 and 7, both -1 and -5 give 7. That
// suits the single steps it is used for.
int wrapped(int value, int lowest, int highest) {
    if (value < lowest) return highest;
    if (value > highest) return lowest;
    return value;
}

}  // namespace

bool onGrid(KeyCell cell) {
    return cell.column >= 0 && cell.column < kKeyColumns && cell.row >= 0 && cell.row < kKeyRows;
}

std::string_view keyFace(KeyLayer layer, KeyCell cell) {
    // This must come before the casts, since a negative column turned into size_t would become a
    // huge index.
    if (!onGrid(cell)) return {};
    const auto c = static_cast<size_t>(cell.column);
    const auto r = static_cast<size_t>(cell.row);
    switch (layer) {
        case KeyLayer::Hiragana: return kHiraganaKeys[r][c];
        case KeyLayer::Katakana: return kKatakanaKeys[r][c];
        case KeyLayer::Alphabet: return kAlphabetKeys[r][c];
    }
    return {};
}

// Looks at the position alone. The caller has to make sure a kana layer is showing, as
// keyboardInput does.
bool isMarkKey(KeyCell cell) {
    return cell.row == kMarkRow && (cell.column == kDakutenColumn || cell.column == kHandakutenColumn);
}

// Up and down keep the column, so a cursor that starts outside the gap cannot enter it that way;
// only sideways steps need the check. Wrapping comes last, so that a step past column 10 returns
// to 0.
KeyCell moveKeyCell(KeyCell cell, int direction, bool kanaGap) {
    switch (direction) {
        case 2: --cell.row; break;
        case 6: ++cell.row; break;
        case 4:
            ++cell.column;
            if (kanaGap && cell.column == kGapColumn) cell.column = kGapColumn + 1;
            break;
        case 8:
            --cell.column;
            if (kanaGap && cell.column == kGapColumn) cell.column = kGapColumn - 1;
            break;
        default: return cell;
    }
    cell.column = wrapped(cell.column, 0, kKeyColumns - 1);
    cell.row = wrapped(cell.row, 0, kKeyRows - 1);
    return cell;
}

std::string markedKana(std::string_view character, bool dakuten, bool flickPad) {
    // The keypad's own pairs are tried first and override the common ones; a character they lack
    // falls through to the common dakuten table. `flickPad` has no effect on the handakuten.
    if (dakuten && flickPad) {
        if (const KanaPair* p = pairOf(kFlickDakutenPairs, character)) return p->to;
    }
    // The explicit span gives both branches one type, as arrays of different lengths have none in
    // common.
    const KanaPair* p = pairOf(dakuten ? std::span<const KanaPair>(kDakutenPairs) : kHandakutenPairs, character);
    return p ? p->to : std::string();
}

// The search looks at the first half of a pair only, so toggling back works just for kana the
// table lists both ways round.
std::string smallToggled(std::string_view character) {
    const KanaPair* p = pairOf(kSmallKanaPairs, character);
    return p ? std::string(p->to) : std::string(character);
}

// The differences are start minus end, so a positive dx is a move to the left and a negative dy a
// move up. One axis must pass the threshold and also exceed the other. An exact diagonal, such as
// (100, 100) to (150, 150), gives -50 on both axes and counts as a tap.
int flickDirection(engine::Vec2 start, engine::Vec2 end) {
    const int dx = static_cast<int>(std::trunc(start.x - end.x));
    const int dy = static_cast<int>(std::trunc(start.y - end.y));
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    if (dx > kFlickThreshold && ay < ax) return kFlickLeft;
    if (dy < -kFlickThreshold && ax < ay) return kFlickUp;
    if (dx < -kFlickThreshold && ay < ax) return kFlickRight;
    if (dy > kFlickThreshold && ax < ay) return kFlickDown;
    return kTap;
}

std::optional<KeyCell> flickCell(int key, int direction) {
    if (key < 1 || key > kFlickKeyCount) return std::nullopt;
    // The long vowel's cell lies outside its key's run of columns, so it is answered before the
    // sum below.
    if (key == kLongVowelKey && direction == kFlickRight) return KeyCell{kLongVowelColumn, kLongVowelRow};
    const FlickRow& row = kFlickRows[key - 1];
    // The direction is added as a column offset, so the values of the flick constants must match
    // the order of the kana in the grid row.
    return KeyCell{row.firstColumn + direction, row.row};
}

std::optional<KeyCell> digitCell(int key) {
    if (key < 1 || key > kFlickCaptionKeys) return std::nullopt;
    return KeyCell{kDigitColumns[key - 1], kDigitRow};
}

// The width is measured anew after each cut. It is truncated first, so with a limit of 290 a text
// 290.9 wide still fits and one of 291 loses a character.
std::string fitToWidth(std::string name, float limit, const std::function<float(const std::string&)>& width) {
    while (!name.empty() && std::trunc(width(name)) > limit) name = utf8DropLast(name);
    return name;
}

// `lastOffset` is the last column's offset, not a count. With 30, a step right from 30 would give
// 40 and wraps to 0, and a step left from 0 goes to 30.
PickerCursor moveInColumns(PickerCursor cursor, int direction, int lastOffset) {
    switch (direction) {
        case 2: cursor.row = wrapped(cursor.row - 1, 0, kPickerRows - 1); break;
        case 6: cursor.row = wrapped(cursor.row + 1, 0, kPickerRows - 1); break;
        case 4: cursor.offset = cursor.offset + kColumnStep > lastOffset ? 0 : cursor.offset + kColumnStep; break;
        case 8: cursor.offset = cursor.offset - kColumnStep < 0 ? lastOffset : cursor.offset - kColumnStep; break;
        default: break;
    }
    return cursor;
}

int nextCompanionPage(int offset, int direction) {
    if (direction == 4) return offset + kColumnStep > kLastPageOffset ? 0 : offset + kColumnStep;
    if (direction == 8) return offset - kColumnStep < 0 ? kLastPageOffset : offset - kColumnStep;
    return offset;
}

// Offset 20 stands for kinds 22 to 31. The loop allows 11 steps, one for each page from 0 to 100,
// enough for a full circle. Going forward from 90 with nothing on page 100, the walk passes it and
// stops at 0.
int companionPageLanding(int offset, int direction, const std::function<int(int kind)>& level) {
    // Every page but page 0 is skipped while all its kinds read level 0; the
    // walk ends at page 0 at the latest.
    for (int pages = 0; pages <= kLastPageOffset / kColumnStep; ++pages) {
        offset = nextCompanionPage(offset, direction);
        if (offset == 0) return 0;
        for (int row = 0; row < kPickerRows; ++row) {
            if (level(kFirstCompanionKind + offset + row) != 0) return offset;
        }
    }
    return 0;
}

int companionKindLevel(int kind, int points) {
    // The last page runs up to kind 111, so kinds past the table may be asked for and count as
    // empty.
    if (kind < 0 || kind >= catalogue::kMonsterKindCount) return 0;
    return Hud::companionLevel(points);
}

bool scrollChoosable(int itemId, bool everRead) {
    // Every row of the item table has a rank.
    return everRead && catalogue::itemValue(itemId, ItemAttr::Rank) != 0;
}

std::string scrollRowText(const std::string& name) {
    std::string text = name;
    // Cuts whole characters and not bytes, so a kana of three bytes counts once.
    for (int cut = 0; cut < kScrollNameCut; ++cut) text = utf8DropLast(text);
    return text;
}

}  // namespace textentry
