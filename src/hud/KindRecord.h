#pragma once
// The record of an item kind in the run's identification table
// (`Hud::identifyTable`, `Hud::sikiRet`): the look it goes by and the
// record's index, which is also the index of the player's label for it.

struct KindRecord {
    // A kind without a record is known; its index is this, never a record's.
    static constexpr int kNoRecord = -1;
    int appearance = 0;  // 0: identified during this run
    int index = kNoRecord;
    bool found() const { return index != kNoRecord; }
};
