#pragma once
// Every text the player sees is looked up by key in the text file
// "Localized_jp.wav" (plain key=value lines despite the name). The file is
// parsed on the first lookup and kept for the life of the process.
//
//   LocalizedString("text_256")   -> the text, or "text_256" when the key is missing
//
// Texts that hold placeholders are filled with textf() from text/TextFormat.h,
// never with printf.

#include <cstddef>
#include <list>
#include <string>

// The text of `key`, with every backslash-n turned into a line break; the key
// itself when the file lacks it (or there is no file), so the screen shows the key.
std::string LocalizedString(const char* key);
std::string LocalizedString(const std::string& key);

// `s` without leading and trailing semicolons, blanks, tabs, vertical tabs,
// carriage returns, line feeds, double and single quotes.
std::string trim(const std::string& s);

// The pieces of `s` between any characters of `delimiterSet`, each trimmed.
// Empty pieces between two delimiters are dropped; a piece that trims to
// nothing is kept as an empty string. An empty `s` gives an empty list.
std::list<std::string> split(std::string s, std::string delimiterSet);

// `s` with every occurrence of `from` replaced by `to`; the search resumes
// after the inserted text, so a `to` containing `from` is not replaced again.
// An empty `from` leaves `s` unchanged.
std::string stringReplace(std::string s, std::string from, std::string to);

// For tests and tools: how many keys the loaded table holds (0 before the first
// successful load), and forgetting the table so the next lookup loads again.
size_t localizedTableSize();
void resetLocalizedTable();
// For tests: `key` reads `text` until the table is forgotten, for texts the
// development pack does not ship (the "jp" language tag, say).
void overrideLocalizedText(const std::string& key, const std::string& text);
