#pragma once
// The text file "Localized_jp.wav": the sources assets/text/*.txt joined in
// file-name order, comment lines ('#' first) dropped, each source ending with
// a line break so that no two lines run together.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace assetgen {

struct TextSource {
    std::string name;  // file name, for messages
    std::string text;
};

struct TextPack {
    std::string content;
    std::vector<std::string> warnings;  // "file:line: why"
};

// Lines that define nothing, keys given twice and texts whose placeholders do
// not parse are reported as warnings; the lint test fails on them.
TextPack buildTextPack(const std::vector<TextSource>& sources);

// The conversions of a text in order ("d", "s", "f"; "%%" is no conversion).
// False, with `why`, for a stray '%', an unknown conversion (%n, %x, ...), a
// '*' width or a width above 99 or a precision above 20.
bool placeholderSignature(std::string_view text, std::string& signature, std::string& why);

}  // namespace assetgen
