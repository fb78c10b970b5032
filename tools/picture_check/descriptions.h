// The words that come with a folder of pictures: descriptions.txt, one line
// per element, "Image6<TAB>what the picture shows". Checked like the pictures,
// so that a bad line stops the build with the file, the line and the fault.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace picture_check {

// A description line may be at most this many characters (code points) long.
enum { MaxDescriptionLineCharacters = 1000 };

enum class DescriptionFault {
    NoTab,
    UnknownElement,
    Duplicate,
    EmptyText,
    ControlCharacter, // any character the one rule of plain_text.h refuses
    InvalidUtf8,
    TooLong,
    Utf16,
    Unreadable,
};

struct DescriptionError {
    DescriptionFault fault;
    int line = 0;        // counted from 1
    std::string message; // "FILE:LINE: what is wrong and what to do"
};

struct Description {
    std::string element;
    std::string text; // UTF-8, as written
};

struct DescriptionFile {
    std::vector<Description> descriptions; // in the order of the file
    std::vector<DescriptionError> errors;
    bool absent = false; // no file of that name, which a folder of one's own may leave out
    // Beside an absent file: the names it may have been saved under instead
    // ("descriptions.txt.txt", "Descriptions.txt"), sorted.
    std::vector<std::string> lookalikes;
};

// Checks the text of a descriptions file; `file` names it in the messages,
// `elements` are the element names a line may give.
DescriptionFile parseDescriptions(std::string_view text, const std::string& file,
                                  std::span<const std::string_view> elements);

// Reads the descriptions file at `path` (through a symbolic link) and checks
// it; one that cannot be read is an error saying why.
DescriptionFile readDescriptions(const std::string& path,
                                 std::span<const std::string_view> elements);

// The elements of `elements` that no line describes, in that order.
std::vector<std::string> undescribedElements(const DescriptionFile& file,
                                             std::span<const std::string_view> elements);

// A C++ string literal holding `utf8` byte for byte, in plain ASCII.
std::string cppStringLiteral(std::string_view utf8);

} // namespace picture_check
