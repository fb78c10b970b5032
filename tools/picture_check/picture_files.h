// What the checking command (check_pictures) does around the checker: read a
// picture file, say what was found, and keep the build's stamp in step with
// the verdict.
#pragma once

#include "picture_checker.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace picture_check {

// The bytes of the file at `path` (through a symbolic link), or nothing and
// the reason in the system's words ("it is a directory", "Permission denied").
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path, std::string& why);

// Reads expect.file and checks it; a file that cannot be read is a finding too.
std::vector<Finding> checkPictureFile(const Expectation& expect);

// One line per finding: "<tool>: error: ..." or "<tool>: warning: ...".
void printFindings(std::ostream& out, std::string_view tool, const std::vector<Finding>& findings);

// After a pass, writes the stamp naming what was checked; after a failure,
// removes it, since a stamp left from an earlier good run would let the build
// skip a picture that has since gone bad. False, with the reason, when the
// stamp cannot be written.
bool updateStamp(const std::string& stamp, bool passed, const std::string& checked,
                 std::string& why);

} // namespace picture_check
