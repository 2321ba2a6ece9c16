#pragma once
// The choice dialog's rows: for each interface mode that asks a question,
// its prompt and the captions of the confirm and cancel buttons.
//
// In a text column nullptr leaves what was there and "" writes an empty
// caption. A few rows choose their text from the run state; they are marked
// by a Pick and resolved by the dialog code.

#include <array>

namespace dialogtable {

enum class Pick : int {
    None,
    ResumePrompt,           // prompt by playerDead, then inputWait
    QuestLastFloorConfirm,  // confirm caption empty on the quest's last floor
    LongMessageConfirm,     // "next" until the last page, then "close"
};

enum Flag : unsigned {
    kNoSound = 1u << 0,
    kNoCursor = 1u << 1,
    kHideAnswers = 1u << 2,   // buttons 10 and 11 hidden too
    kFoldNow = 1u << 3,       // the message window folds at the next frame
    kThirdChoice = 1u << 4,   // button 12 shown as a third answer, caption "word_27"
    kShowButton18 = 1u << 5,
};

struct Row {
    int uiMode;
    const char* prompt;
    const char* confirm;
    const char* cancel;
    unsigned flags;
    Pick pick;
};

inline constexpr std::array<Row, 37> kRows = {{
    {42, "text_36", "word_40", "word_41", 0, Pick::None},
    {43, "text_36", "word_39", "word_41", 0, Pick::None},
    {44, "text_340", "word_218", "word_41", 0, Pick::None},
    {50, "text_150", "word_86", "word_87", 0, Pick::None},
    {51, "text_149", "word_86", "word_87", kNoSound, Pick::None},
    {52, "text_151", "word_86", "word_87", 0, Pick::None},
    {53, "text_152", "word_86", "word_87", 0, Pick::None},
    {69, nullptr, "word_129", "word_38", 0, Pick::None},
    {70, nullptr, "word_130", "word_38", 0, Pick::None},
    {71, nullptr, "word_26", "word_9", kThirdChoice, Pick::None},
    {72, nullptr, "", "word_9", 0, Pick::None},
    {73, nullptr, "word_86", "word_87", 0, Pick::None},
    {74, nullptr, "", "", kHideAnswers | kFoldNow | kNoSound | kNoCursor, Pick::None},
    {75, nullptr, "word_137", "", kFoldNow | kNoSound | kNoCursor, Pick::None},
    {76, "text_146", "word_86", "", 0, Pick::None},
    {79, nullptr, "word_86", "", 0, Pick::ResumePrompt},
    {80, nullptr, "word_129", "word_38", 0, Pick::None},
    {81, nullptr, "word_137", "", 0, Pick::None},
    {82, "text_202", "word_86", "word_87", 0, Pick::None},
    {83, "text_211", "word_86", "word_87", 0, Pick::None},
    {84, nullptr, "word_86", "word_87", 0, Pick::None},
    {85, nullptr, "word_149", "word_150", 0, Pick::QuestLastFloorConfirm},
    {87, nullptr, "word_151", "word_150", 0, Pick::None},
    {89, nullptr, "word_86", "word_87", 0, Pick::None},
    {90, nullptr, "word_129", "word_38", 0, Pick::None},
    {91, nullptr, "word_175", "word_9", 0, Pick::None},
    {92, nullptr, "word_137", "", 0, Pick::LongMessageConfirm},
    {93, nullptr, "word_86", "word_87", kNoSound, Pick::None},
    {94, nullptr, "word_86", "word_87", 0, Pick::None},
    {95, nullptr, "word_86", "word_87", 0, Pick::None},
    {96, nullptr, "word_86", "word_87", 0, Pick::None},
    {97, nullptr, "word_86", "word_87", 0, Pick::None},
    {98, nullptr, "word_86", "word_87", 0, Pick::None},
    {99, nullptr, "", "word_9", 0, Pick::None},
    {101, nullptr, "", "word_9", 0, Pick::None},
    {102, nullptr, "word_86", "word_87", 0, Pick::None},
    {107, nullptr, "word_86", "word_87", kShowButton18 | kNoSound, Pick::None},
}};

// The row of a mode, or nullptr when the mode asks nothing of its own.
constexpr const Row* findRow(int uiMode) {
    for (const Row& row : kRows) {
        if (row.uiMode == uiMode) return &row;
    }
    return nullptr;
}

}  // namespace dialogtable
