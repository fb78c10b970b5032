/*
 * Stands between the disk and the checker, which takes a picture as bytes in memory.
 * checkPictureFile joins the two: bytes that were read go on to checkPicture, while a failed read
 * becomes a single finding carrying the reason. The functions share no state, and `why` is filled
 * in only on failure.
 */
#include "picture_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

namespace picture_check {

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path, std::string& why) {
    std::error_code ec;
    // A directory opens fine as an ifstream on Linux and only fails on read, with a vaguer
    // message than this.
    if (std::filesystem::is_directory(path, ec)) {
        why = "it is a directory";
        return std::nullopt;
    }
    // Cleared first because a stream need not set errno when it fails; a value left by an earlier
    // call would give the wrong reason.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = errno ? std::strerror(errno) : "cannot open it";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    char buf[65536];
    // The last read usually falls short and fails, yet its bytes count: 70000 bytes arrive as
    // 65536, then 4464. An empty file gives an empty vector.
    while (in.read(buf, sizeof buf) || in.gcount() > 0)
        bytes.insert(bytes.end(), buf, buf + in.gcount());
    if (in.bad()) {
        why = errno ? std::strerror(errno) : "read error";
        return std::nullopt;
    }
    return bytes;
}

std::vector<Finding> checkPictureFile(const Expectation& expect) {
    std::string why;
    if (const auto bytes = readFileBytes(expect.file, why))
        return checkPicture(*bytes, expect);
    return {unreadableFinding(expect, why)};
}

void printFindings(std::ostream& out, std::string_view tool, const std::vector<Finding>& findings) {
    for (const auto& f : findings)
        out << tool << ": " << (f.severity == Severity::Error ? "error: " : "warning: ")
            << f.message << "\n";
}

bool updateStamp(const std::string& stamp, bool passed, const std::string& checked,
                 std::string& why) {
    if (!passed) {
        std::error_code ec;
        std::filesystem::remove(stamp, ec);
        return true;
    }
    errno = 0;
    std::ofstream out(stamp, std::ios::binary | std::ios::trunc);
    if (out)
        out << "checked " << checked << "\n";
    // Closing flushes the buffered line, so a failed write shows in the test below.
    out.close();
    if (!out) {
        why = errno ? std::strerror(errno) : "write error";
        return false;
    }
    return true;
}

} // namespace picture_check
