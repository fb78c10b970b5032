#pragma once

// Text between the design's UTF-8 and the UTF-16 that Windows takes, and the
// system's words for an error code.

#include <windows.h>

#include <string>
#include <string_view>

namespace varo::win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

// The system's words for an error code, in UTF-8, with the code itself.
std::string describeError(HRESULT result);

} // namespace varo::win32
