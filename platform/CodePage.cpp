/*
 * Picks the process's ANSI code page and converts text between it, UTF-8, UTF-16 and UTF-32
 * through iconv. The conversions come in two kinds: Convert replaces what it cannot carry over and
 * goes on, while ConvertExact fails instead and reuses one set of open descriptors per thread. The
 * exact functions for characters and names also convert their result back and compare, because
 * iconv's success alone does not prove that nothing changed. The chosen code page is cached until
 * it is reset.
 */
#include "CodePage.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <map>
#include <utility>

namespace {

// 0 means not determined yet. It is atomic because GetAnsiCodePage reads and writes it without a
// lock.
std::atomic<int> g_codePage{0};

int CodePageFromLocaleName(std::string_view name)
{
    // substr stops at the end of the name, so a name shorter than the prefix simply does not
    // match.
    auto starts = [&](std::string_view p) { return name.substr(0, p.size()) == p; };
    if (starts("ja")) return 932;
    if (starts("zh_CN") || starts("zh_SG")) return 936;
    if (starts("ko")) return 949;
    if (starts("zh_TW") || starts("zh_HK") || starts("zh_MO")) return 950;
    // Has to follow the regional tests: "zh_TW.UTF-8" must reach 950 above, and only a Chinese
    // locale with none of those regions falls through to 936.
    if (starts("zh")) return 936;
    return 1252;
}

std::string IconvName(int codePage)
{
    // Convert compares its source name with exactly this spelling to recognise UTF-8 input.
    if (codePage == 65001) return "UTF-8";
    return "CP" + std::to_string(codePage);
}

// Converts with iconv; an input sequence that cannot be converted becomes '?'
// and the conversion goes on after it.
std::string Convert(const char* from, const char* to, const char* data, std::size_t size, std::size_t unit,
                    const char* replacement, std::size_t replacementSize)
{
    iconv_t cd = iconv_open(to, from);
    const bool utf8Input = std::string_view(from) == "UTF-8";
    // With no converter for the pair, the input bytes are returned unchanged.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(data, size);
    std::string out;
    out.resize(size * 4 + 16);
    char* in = const_cast<char*>(data);
    std::size_t inLeft = size;
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            // iconv has already advanced both pointers past what it converted. The offset is taken
            // before resize, which may move the buffer, and the loop then resumes where it
            // stopped.
            std::size_t used = static_cast<std::size_t>(outPtr - out.data());
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // EILSEQ or EINVAL: skip one unit and put a replacement.
        std::size_t skip = std::min(unit, inLeft);
        in += skip;
        inLeft -= skip;
        // Only the first byte has been skipped so far. For E2 82 AC the loop also drops 82 and AC,
        // which would otherwise fail one by one and give three '?'.
        if (utf8Input) {
            // Drop the rest of the multi-byte sequence too, for one '?' per character.
            while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
                ++in;
                --inLeft;
            }
        }
        if (outLeft < replacementSize) {
            std::size_t used = static_cast<std::size_t>(outPtr - out.data());
            out.resize(out.size() * 2 + replacementSize);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
        }
        for (std::size_t i = 0; i < replacementSize; ++i) *outPtr++ = replacement[i];
        outLeft -= replacementSize;
    }
    iconv_close(cd);
    out.resize(static_cast<std::size_t>(outPtr - out.data()));
    return out;
}

// Conversion descriptors stay open: glyph lookups convert one character at
// a time, often thousands in a row.
class CIconvCache {
public:
    ~CIconvCache()
    {
        for (auto& [names, cd] : m_open) {
            if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
        }
    }
    // The cache keeps ownership of the descriptor, so callers must not close it. A failed open is
    // stored too and is not tried again for that pair.
    iconv_t Get(const char* from, const char* to)
    {
        const auto key = std::make_pair(std::string(from), std::string(to));
        auto it = m_open.find(key);
        if (it == m_open.end()) it = m_open.emplace(key, iconv_open(to, from)).first;
        // Back to the initial shift state.
        if (it->second != reinterpret_cast<iconv_t>(-1)) iconv(it->second, nullptr, nullptr, nullptr, nullptr);
        return it->second;
    }

private:
    std::map<std::pair<std::string, std::string>, iconv_t> m_open;
};

// Converts without replacing anything: false when any part of the input has
// no exact counterpart.
bool ConvertExact(const char* from, const char* to, const char* data, std::size_t size, std::string& out)
{
    // A descriptor carries conversion state between calls, so threads must not share one. Each
    // thread has its own cache, closed when the thread ends.
    thread_local CIconvCache cache;
    iconv_t cd = cache.Get(from, to);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // The buffer is not grown here: running out of room counts as failure. Four bytes per input
    // byte cover a single-byte character becoming UTF-32. The caller's string is overwritten even
    // when the conversion fails.
    out.assign(size * 4 + 16, '\0');
    char* in = const_cast<char*>(data);
    std::size_t inLeft = size;
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    // Flushes any shift state; a stateless code page writes nothing here.
    const std::size_t flush = r == static_cast<std::size_t>(-1) ? r : iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    // A positive count means characters were converted approximately.
    if (r != 0 || flush == static_cast<std::size_t>(-1) || inLeft != 0) return false;
    out.resize(static_cast<std::size_t>(outPtr - out.data()));
    return true;
}

}  // namespace

int GetAnsiCodePage()
{
    int cp = g_codePage.load();
    if (cp != 0) return cp;
    // A value that atoi reads as zero or negative, such as plain text, leaves the choice to the
    // locale below.
    if (const char* env = std::getenv("VANTRELIA_CODEPAGE"); env && *env) {
        cp = std::atoi(env);
    }
    if (cp <= 0) {
        const char* name = nullptr;
        // The order is the usual locale precedence: the first variable that is set and not empty
        // decides, even if its name matches no known prefix and so yields 1252.
        for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* v = std::getenv(var);
            if (v && *v) {
                name = v;
                break;
            }
        }
        cp = CodePageFromLocaleName(name ? name : "C");
    }
    g_codePage.store(cp);
    return cp;
}

void ResetAnsiCodePage() { g_codePage.store(0); }

bool IsDBCSLeadByte(BYTE b, int codePage)
{
    switch (codePage) {
    // The gap from 0xA0 to 0xDF holds the single-byte half-width katakana, which must not swallow
    // the byte after them.
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950: return b >= 0x81 && b <= 0xFE;
    default: return false;
    }
}

std::string AnsiToUtf8(std::string_view ansi, int codePage)
{
    return Convert(IconvName(codePage).c_str(), "UTF-8", ansi.data(), ansi.size(), 1, "?", 1);
}

std::string Utf8ToAnsi(std::string_view utf8, int codePage)
{
    return Convert("UTF-8", IconvName(codePage).c_str(), utf8.data(), utf8.size(), 1, "?", 1);
}

std::string Utf16ToAnsi(std::u16string_view wide, int codePage)
{
    // Sizes are in bytes, two per code unit. Skipping by two after a failure keeps the input
    // aligned on code units.
    return Convert("UTF-16LE", IconvName(codePage).c_str(), reinterpret_cast<const char*>(wide.data()),
                   wide.size() * 2, 2, "?", 1);
}

std::u16string AnsiToUtf16(std::string_view ansi, int codePage)
{
    // The replacement is '?' as a UTF-16LE unit, 3F 00. Its length is passed explicitly because it
    // contains a zero byte.
    std::string bytes = Convert(IconvName(codePage).c_str(), "UTF-16LE", ansi.data(), ansi.size(), 1, "?\0", 2);
    std::u16string out(bytes.size() / 2, u'\0');
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

// Splits the code into the bytes iconv expects: in code page 932, 0x82A0 becomes 82 A0 and gives
// U+3042. The output parameter is written only on success.
bool AnsiCodeToUnicode(UINT code, char32_t& unicode, int codePage)
{
    char bytes[2];
    std::size_t size = 0;
    if (code > 0xFFFF) return false;
    if (code > 0xFF) {
        if (!IsDBCSLeadByte(static_cast<BYTE>(code >> 8), codePage)) return false;
        bytes[size++] = static_cast<char>(code >> 8);
        bytes[size++] = static_cast<char>(code & 0xFF);
    } else {
        // A lead byte alone is half a character.
        if (IsDBCSLeadByte(static_cast<BYTE>(code), codePage)) return false;
        bytes[size++] = static_cast<char>(code);
    }
    std::string out;
    // Exactly four bytes means exactly one UTF-32 character; a code that decodes to several is
    // refused.
    if (!ConvertExact(IconvName(codePage).c_str(), "UTF-32LE", bytes, size, out) || out.size() != 4) return false;
    const auto* u = reinterpret_cast<const unsigned char*>(out.data());
    // Assembled from the low byte up, so the result does not depend on the machine's byte order:
    // 42 30 00 00 gives 0x3042. The top byte is widened to unsigned first, as shifting it by 24
    // could overflow an int.
    unicode = static_cast<char32_t>(u[0] | u[1] << 8 | u[2] << 16 | static_cast<std::uint32_t>(u[3]) << 24);
    return true;
}

bool UnicodeToAnsiCode(char32_t unicode, UINT& code, int codePage)
{
    char in[4];
    // Lays the character out low byte first to match UTF-32LE.
    for (int i = 0; i < 4; ++i) in[i] = static_cast<char>((static_cast<std::uint32_t>(unicode) >> (8 * i)) & 0xFF);
    std::string out;
    if (!ConvertExact("UTF-32LE", IconvName(codePage).c_str(), in, sizeof in, out)) return false;
    if (out.size() == 1) {
        code = static_cast<BYTE>(out[0]);
    } else if (out.size() == 2 && IsDBCSLeadByte(static_cast<BYTE>(out[0]), codePage)) {
        code = static_cast<UINT>(static_cast<BYTE>(out[0])) << 8 | static_cast<BYTE>(out[1]);
    } else {
        return false;
    }
    // Best-fit mappings are not exact: the way back has to give the same character.
    char32_t back = 0;
    // By now the code has been written, so callers may use it only when the result is true.
    return AnsiCodeToUnicode(code, back, codePage) && back == unicode;
}

bool Utf16ToAnsiExact(std::u16string_view wide, std::string& ansi, int codePage)
{
    std::string out;
    if (!ConvertExact("UTF-16LE", IconvName(codePage).c_str(), reinterpret_cast<const char*>(wide.data()),
                      wide.size() * 2, out)) {
        return false;
    }
    // The same round trip as for single characters, over the whole text. The caller's string is
    // assigned only after it succeeds, so a failure leaves it untouched.
    if (AnsiToUtf16(out, codePage) != wide) return false;
    ansi = std::move(out);
    return true;
}
