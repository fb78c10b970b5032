// A picture folder's copyright.txt: who holds the pictures' copyright, on
// its first line, and the terms the holder gives them under, which a shop's
// release carries in every package. Checked as the descriptions are, by the
// one rule of outside text (plain_text.h), before anything is built.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace picture_check {

struct CopyrightNotice {
    // The first line without a "Copyright", "(C)" or "©" of its own, as the
    // Copyright field of debian/copyright, which says "Copyright:" already.
    std::string holder;
    // The text as UTF-8 lines ended by "\n": the byte-order mark dropped, the
    // lines' trailing blanks and the blank lines before and after it cut, so
    // that a line of spaces is an empty line.
    std::string text;
    std::vector<std::string> errors; // "FILE:LINE: what is wrong and what to do"
};

// Checks the bytes of copyright.txt; `file` names it in the messages.
CopyrightNotice readCopyrightNotice(std::string_view bytes, const std::string& file);

} // namespace picture_check
