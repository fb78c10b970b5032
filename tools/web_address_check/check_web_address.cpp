// Checks the web address the label is to show, read from a file byte for
// byte (so no quote, backslash or ';' in it means anything on the way):
//
//   check_web_address FILE
//
// Refuses, with the character's position and code point, what the label
// cannot show as written (plain_text.h), and an address longer than a host
// name can be; warns when it may be too wide for
// the label. Exit status: 0 accepted (warnings on standard output), 1
// refused (the reason on standard error), 2 usage error.

#include "label_fit.h"
#include "plain_text.h"

#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view Setting = "VARO_WEB_ADDRESS";
// The longest address taken: a host name stops at 253 characters (DNS).
constexpr std::size_t LongestAddress = 253;

std::string refusal(const std::string& address) {
    const std::string setting(Setting);
    if (address.empty())
        return setting +
               " is empty, so the label would show nothing. Give the address the label "
               "is to show, or leave the setting out for the default (cmake -U " +
               setting + ").";
    const plain_text::TextScan scan = plain_text::scanPlainText(address);
    if (!scan.fault) {
        if (scan.characters <= LongestAddress)
            return {};
        return setting + " is " + std::to_string(scan.characters) +
               " characters long; a web address's host name " + "stops at " +
               std::to_string(LongestAddress) + ", and the label shows about " +
               std::to_string(varo::design::LabelFittingLetters) +
               " of them. Give the shop's own, shorter address.";
    }
    const plain_text::TextFault& fault = *scan.fault;
    const std::string what = plain_text::textFaultWords(fault);
    switch (fault.kind) {
    case plain_text::TextFaultKind::InvalidUtf8:
        return setting + " holds " + what + ". Give the address in UTF-8, as the label shows it.";
    case plain_text::TextFaultKind::Control:
    case plain_text::TextFaultKind::Separator:
        return setting + " holds " + what +
               "; give a one-line address of plain text, without tabs, line breaks or escapes.";
    case plain_text::TextFaultKind::Bidirectional:
        break;
    }
    return setting + " holds " + what + "; give the address without it.";
}

// The same words wherever the width is warned about (configuring, a release).
std::string widthWarning(const std::string& address) {
    const int width = varo::design::labelTextWidth(address);
    if (width < varo::design::LabelTextLimit)
        return {};
    return std::string(Setting) + " \"" + address + "\" may not fit the label: its text is up to " +
           std::to_string(width) +
           " px wide in the wider of the faces the programs are drawn with, and the label shows " +
           std::to_string(varo::design::LabelTextLimit) +
           " px before the photo covers it. The end of the address may be cut off; up to " +
           std::to_string(varo::design::LabelFittingLetters) +
           " lowercase letters and dots fit in both programs.";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: check_web_address FILE\n";
        return 2;
    }
    // Read with read(), which reports a folder or a read error as a failure
    // instead of throwing.
    std::ifstream in(argv[1], std::ios::binary);
    std::string address;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        address.append(buffer, std::size_t(in.gcount()));
    if (in.bad() || !in.eof()) {
        std::cerr << "check_web_address: cannot read " << argv[1] << "\n";
        return 2;
    }
    if (const std::string why = refusal(address); !why.empty()) {
        std::cerr << why << "\n";
        return 1;
    }
    if (const std::string warning = widthWarning(address); !warning.empty())
        std::cout << warning << "\n";
    return 0;
}
