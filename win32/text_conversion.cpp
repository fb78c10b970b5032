/*
 * Converts text between UTF-8 and UTF-16 and puts error codes into words. Both conversions call
 * Windows twice, first to measure, then to fill a string of that size. The system's message is
 * fetched as UTF-16, trimmed and passed through narrow().
 */
#include "text_conversion.h"

#include <cstdio>

namespace varo::win32 {

std::wstring widen(std::string_view utf8) {
    if (utf8.empty())
        return {};
    // The length is passed explicitly, so the view needs no terminating null and size counts none.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

std::string narrow(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

std::string describeError(HRESULT result) {
    wchar_t* text = nullptr;
    // Windows allocates the buffer, hence LocalFree below; on failure text stays null, which
    // LocalFree accepts.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = length ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    // Lets the code follow in the same phrase: "Access is denied.\r\n" becomes "Access is denied,
    // 0x80070005".
    while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' ||
                              words.back() == L' ' || words.back() == L'.'))
        words.pop_back();
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    return words.empty() ? std::string("error ") + code : narrow(words) + ", " + code;
}

} // namespace varo::win32
