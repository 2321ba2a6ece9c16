#pragma once
// The four topics of the help screen: the caption of the topic's row, the
// mode of its pages, the family of its texts (number 0 is the title, a format
// of the page and the page count; 1 on the entries, five to a page), its page
// count and the colour of its title and entry numbers.

#include "engine/Types.h"

namespace menus {

struct HelpTopic {
    const char* caption;
    int uiMode;
    const char* family;
    int pages;
    engine::Color3B colour;
};

inline constexpr HelpTopic kHelpTopics[] = {
    {"word_233", 103, "faq_%d", 15, {0, 255, 0}},
    {"word_234", 104, "gou_%d", 9, {255, 100, 220}},
    {"word_235", 106, "skb_%d", 3, {255, 205, 115}},
    {"word_236", 105, "nak_%d", 8, {105, 180, 255}},
};

inline constexpr int kEntriesPerPage = 5;
// The controls help: "sousa_%d" of the page, a format of the page and this.
inline constexpr int kControlsPages = 6;

}  // namespace menus
