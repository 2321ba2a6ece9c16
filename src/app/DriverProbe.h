#pragma once
// Script commands that check and stage the turn engine's state: `expect` and
// `set` on a JSON pointer into the dump, `item` and `give` to put an item on
// the floor or in the pouch, `hashlog` for replays and `check` for the
// invariants.

#include <string>
#include <vector>

namespace app {

// Exit statuses of a script: a malformed line, an expectation the game missed.
constexpr int kBadLineStatus = 2;
constexpr int kMissedStatus = 3;

// 0 when the command ran; else kBadLineStatus or kMissedStatus with `error` set.
int runProbeCommand(const std::vector<std::string>& words, std::string& error);

// The words from `first` on, joined by single spaces.
std::string joinWords(const std::vector<std::string>& words, size_t first);

}  // namespace app
