// Document texts in the ANSI code page and their conversions.
#pragma once

#include <string>
#include <string_view>

#include "Types.h"

// Document texts are byte strings in the ANSI code page, as the files store
// them. The code page follows the locale (ja 932, zh_CN 936, ko 949, zh_TW
// 950, otherwise 1252); the environment variable VANTRELIA_CODEPAGE overrides it.
int GetAnsiCodePage();
// Forgets the cached code page (tests change the environment).
void ResetAnsiCodePage();

// Whether a byte starts a two-byte character in the code page.
bool IsDBCSLeadByte(BYTE b, int codePage = GetAnsiCodePage());

// Conversions at the edges. Characters that the target cannot hold become '?'.
std::string AnsiToUtf8(std::string_view ansi, int codePage = GetAnsiCodePage());
std::string Utf8ToAnsi(std::string_view utf8, int codePage = GetAnsiCodePage());
std::string Utf16ToAnsi(std::u16string_view wide, int codePage = GetAnsiCodePage());
std::u16string AnsiToUtf16(std::string_view ansi, int codePage = GetAnsiCodePage());

// Exact conversions of single characters and names, for glyph lookup and
// face names: false when the text cannot be carried over unchanged.
// A character code is one byte, or lead byte * 256 + trail byte.
bool AnsiCodeToUnicode(UINT code, char32_t& unicode, int codePage = GetAnsiCodePage());
bool UnicodeToAnsiCode(char32_t unicode, UINT& code, int codePage = GetAnsiCodePage());
bool Utf16ToAnsiExact(std::u16string_view wide, std::string& ansi, int codePage = GetAnsiCodePage());
