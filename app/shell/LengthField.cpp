#include "app/shell/LengthField.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "app/shell/ShellStrings.h"
#include "platform/MathUtil.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

namespace {

// The C locale, made once: strtod_l reads with it whatever the user's locale.
locale_t CLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

std::string ToCharsText(double value, std::chars_format format, int precision)
{
    char buffer[512];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (result.ec != std::errc())
        return {};
    return std::string(buffer, result.ptr);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// x times the factor, rounded half away from zero, when it is a 32-bit value.
bool ScaleToInt(double x, double factor, int& out)
{
    double v = RoundHalfAway(x * factor);
    if (!std::isfinite(v) || !FitsInt32(v))
        return false;
    out = static_cast<int>(v);
    return true;
}

// Refuses an entry that is no number ("Enter a number.", "Enter an integer.").
[[noreturn]] void FailParse(CDataExchange* pDX, UINT message)
{
    RegisterShellStrings();
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

// Refuses a value outside its range, naming the range ("Enter a number
// between %1 and %2.", "Enter an integer between %1 and %2.").
[[noreturn]] void FailRange(CDataExchange* pDX, const std::string& minimum, const std::string& maximum,
                            UINT message = AFX_IDP_PARSE_REAL_RANGE)
{
    RegisterShellStrings();
    AfxMessageBox(FormatMessageText(LoadString(message), {minimum, maximum}), MB_ICONEXCLAMATION);
    pDX->Fail();
}

// Reads the first characters of the control into a number; refuses with
// "Enter a number." when they hold none.
double ReadNumber(CDataExchange* pDX, int id)
{
    std::string text = pDX->m_pDlg->GetControlText(id);
    if (text.size() > kMaxLengthChars)
        text.resize(kMaxLengthChars);
    double x = 0.0;
    if (!ParseNumber(text, x))
        FailParse(pDX, AFX_IDP_PARSE_REAL);
    return x;
}

}  // namespace

double LengthToDisplayValue(int micrometres, BOOL inch)
{
    if (inch)
        return MulDiv(micrometres, 10000, 25400) / 10000.0;
    return micrometres / 1000.0;
}

std::string FormatGeneral(double value) { return ToCharsText(value, std::chars_format::general, 15); }

std::string FormatFixed(double value, int decimals) { return ToCharsText(value, std::chars_format::fixed, decimals); }

void FormatLength(int micrometres, std::string& text, BOOL inch) { text = FormatGeneral(LengthToDisplayValue(micrometres, inch)); }

std::string FormatLength(int micrometres, BOOL inch)
{
    std::string text;
    FormatLength(micrometres, text, inch);
    return text;
}

BOOL ParseNumber(std::string_view text, double& value)
{
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    // strtod needs a terminated string; a zero byte inside the text ends the
    // number there and then counts as trailing rubbish below.
    const std::string rest(text.substr(start));
    char* end = nullptr;
    value = strtod_l(rest.c_str(), &end, CLocale());
    if (value == 0.0 && (rest.empty() || rest[0] != '0'))
        return FALSE;
    std::size_t pos = static_cast<std::size_t>(end - rest.c_str());
    while (pos < rest.size() && IsBlank(rest[pos]))
        ++pos;
    return pos == rest.size() ? TRUE : FALSE;
}

const std::string& GetInchText()
{
    static std::string text;
    if (text.empty()) {
        RegisterShellStrings();
        text = LoadString(IDS_INCH);
    }
    return text;
}

void CDataExchange::Fail()
{
    if (m_idLastControl != 0)
        m_pDlg->FocusControl(m_idLastControl);
    throw CUserException();
}

void DDX_Length(CDataExchange* pDX, int id, int& micrometres, BOOL inch)
{
    pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        pDX->m_pDlg->SetControlText(id, FormatLength(micrometres, inch));
        return;
    }
    if (pDX->m_pDlg->IsControlReadOnly(id))
        return;
    // A field still showing what this length is shown as stands for the
    // length itself. Read back as a number, the shown text could move it:
    // inches are rounded to a ten-thousandth and only seven characters are
    // read, so a length a dialog had just set to its limit would come back
    // past the limit and be corrected again at every OK.
    if (pDX->m_pDlg->GetControlText(id) == FormatLength(micrometres, inch))
        return;
    const double x = ReadNumber(pDX, id);
    int v = 0;
    // A number too large for a 32-bit length is refused with the range of
    // lengths the program can hold instead of being converted blindly.
    if (!ScaleToInt(x, inch ? 25400.0 : 1000.0, v))
        FailRange(pDX, FormatLength(INT_MIN, inch), FormatLength(INT_MAX, inch));
    micrometres = v;
}

void DDX_Hundredths(CDataExchange* pDX, int& value)
{
    const int id = IDC_HUNDREDTHS_EDIT;
    pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        pDX->m_pDlg->SetControlText(id, FormatGeneral(value / 100.0));
        return;
    }
    if (pDX->m_pDlg->IsControlReadOnly(id))
        return;
    const double x = ReadNumber(pDX, id);
    int v = 0;
    if (!ScaleToInt(x, 100.0, v))
        FailRange(pDX, FormatGeneral(INT_MIN / 100.0), FormatGeneral(INT_MAX / 100.0));
    value = v;
}

void DDV_MinMaxLength(CDataExchange* pDX, int micrometres, int minimum, int maximum, BOOL inch)
{
    const double v = LengthToDisplayValue(micrometres, inch);
    const double lo = LengthToDisplayValue(minimum, inch);
    const double hi = LengthToDisplayValue(maximum, inch);
    if (!pDX->m_bSaveAndValidate)
        return;
    if (v < lo || v > hi)
        FailRange(pDX, FormatGeneral(lo), FormatGeneral(hi));
}

BOOL ParseInteger(std::string_view text, int& value)
{
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    std::size_t end = text.size();
    while (end > pos && IsBlank(text[end - 1]))
        --end;
    std::string_view digits = text.substr(pos, end - pos);
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return FALSE;
    long long v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return FALSE;
        v = v * 10 + (c - '0');
        if (v > 2147483648LL)
            return FALSE;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX || v < INT_MIN)
        return FALSE;
    value = static_cast<int>(v);
    return TRUE;
}

namespace {

// The common part of the integer fields: filling shows the value in
// decimal; true when the field is to be read (saving, not read-only).
bool ReadsIntegerField(CDataExchange* pDX, int id, int value)
{
    pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        pDX->m_pDlg->SetControlText(id, std::to_string(value));
        return false;
    }
    return !pDX->m_pDlg->IsControlReadOnly(id);
}

}  // namespace

void DDX_Int(CDataExchange* pDX, int id, int& value)
{
    if (!ReadsIntegerField(pDX, id, value))
        return;
    if (!ParseInteger(pDX->m_pDlg->GetControlText(id), value))
        FailParse(pDX, AFX_IDP_PARSE_INT);
}

void DDX_UInt(CDataExchange* pDX, int id, int& value)
{
    if (!ReadsIntegerField(pDX, id, value))
        return;
    const std::string text = pDX->m_pDlg->GetControlText(id);
    const std::size_t first = text.find_first_not_of(" \t");
    // The value is a signed field: a number beyond it would come back negative.
    int v = 0;
    if (first == std::string::npos || text[first] == '+' || text[first] == '-' || !ParseInteger(text, v) || v < 0)
        FailParse(pDX, AFX_IDP_PARSE_UINT);
    value = v;
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minimum, int maximum)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    if (value < minimum || value > maximum)
        FailRange(pDX, std::to_string(minimum), std::to_string(maximum), AFX_IDP_PARSE_INT_RANGE);
}

std::string FormatLengthText(int micrometres, BOOL inch) { return FormatLength(micrometres, inch); }

std::string FormatPointText(const CPoint& point, BOOL inch)
{
    RegisterShellStrings();
    const int decimals = inch ? 3 : 1;
    return FormatFixed(LengthToDisplayValue(point.x, inch), decimals) + ", " +
           FormatFixed(LengthToDisplayValue(point.y, inch), decimals) + " " +
           (inch ? GetInchText() : LoadString(IDS_MM));
}
