// Lengths and numbers shown in and read from dialog fields.
#pragma once

#include <string>
#include <string_view>

#include "platform/Point.h"
#include "platform/Types.h"

// Lengths are held in micrometres and shown in millimetres or inches. Every
// text here is made and read in the C locale: a German desktop must neither
// print "12,5" nor take it for a number, or documents would read back wrong.

// Message ids of the exchange failures.
enum : UINT {
    AFX_IDP_PARSE_INT = 61712,         // "Enter an integer."
    AFX_IDP_PARSE_REAL = 61713,        // "Enter a number."
    AFX_IDP_PARSE_INT_RANGE = 61714,   // "Enter an integer between %1 and %2."
    AFX_IDP_PARSE_REAL_RANGE = 61715,  // "Enter a number between %1 and %2."
    AFX_IDP_PARSE_UINT = 61719,        // "Enter a positive integer."
};

// Edit control of the numbers in hundredths.
inline constexpr int IDC_HUNDREDTHS_EDIT = 1020;

// The length as a number of the display unit: v / 1000 millimetres, or
// MulDiv(v, 10000, 25400) / 10000 inches (to a ten-thousandth of an inch).
double LengthToDisplayValue(int micrometres, BOOL inch);

// "%.15g" of a double, with a point as decimal separator whatever the locale.
std::string FormatGeneral(double value);
// "%.*f" of a double in the C locale.
std::string FormatFixed(double value, int decimals);

// The length display rule: "%.15g" of LengthToDisplayValue.
void FormatLength(int micrometres, std::string& text, BOOL inch);
std::string FormatLength(int micrometres, BOOL inch);

// Reads a number with blanks and tabs allowed around it. The value is stored
// even when the result is FALSE. A zero whose text does not begin with '0'
// is refused, so "", "abc", "-0" and ".0" all fail.
BOOL ParseNumber(std::string_view text, double& value);

// The text of string 167 "inch", loaded once for the life of the program.
const std::string& GetInchText();

// The dialog a data exchange runs over: its edit controls by id.
class IDialogControls {
public:
    virtual ~IDialogControls() = default;
    virtual std::string GetControlText(int id) const = 0;
    virtual void SetControlText(int id, const std::string& text) = 0;
    virtual bool IsControlReadOnly(int id) const = 0;
    // Gives the control the keyboard focus and selects its text, so the user
    // can correct the entry that was refused.
    virtual void FocusControl(int id) = 0;
};

// One run of the exchange between a dialog's controls and its values: towards
// the controls when m_bSaveAndValidate is FALSE, from them otherwise. A
// refusal shows its message, puts the focus back into the control and throws
// CUserException, which the dialog's update catches to keep itself open.
class CDataExchange {
public:
    CDataExchange(IDialogControls& dialog, BOOL saveAndValidate)
        : m_pDlg(&dialog), m_bSaveAndValidate(saveAndValidate) {}

    // The control the next refusal points at.
    void PrepareEditCtrl(int id) { m_idLastControl = id; }
    [[noreturn]] void Fail();

    IDialogControls* m_pDlg;
    BOOL m_bSaveAndValidate;
    int m_idLastControl = 0;
};

// Runs an exchange and tells whether it went through (FALSE after a refusal).
template <typename Fn>
BOOL RunDataExchange(IDialogControls& dialog, BOOL saveAndValidate, Fn&& exchange);

// The longest entry read from a length field.
inline constexpr std::size_t kMaxLengthChars = 7;

// Shows the length, or reads it back from the field. A field whose text is
// still the one the length is shown as keeps the length as it is.
void DDX_Length(CDataExchange* pDX, int id, int& micrometres, BOOL inch);
// A value held in hundredths, exchanged with control 1020.
void DDX_Hundredths(CDataExchange* pDX, int& value);
// Range check in the display unit; refusal: "Enter a number between %1 and %2."
void DDV_MinMaxLength(CDataExchange* pDX, int micrometres, int minimum, int maximum, BOOL inch);

// Reads a 32-bit integer: blanks and tabs around it and a sign are allowed,
// anything else (and a number beyond 32 bits) is refused with "Enter an
// integer."; shown in decimal.
BOOL ParseInteger(std::string_view text, int& value);
void DDX_Int(CDataExchange* pDX, int id, int& value);
// An unsigned integer: digits with blanks and tabs around them, no sign;
// anything else (and a number the value cannot hold) is refused with
// "Enter a positive integer.".
void DDX_UInt(CDataExchange* pDX, int id, int& value);
// Range check; refusal: "Enter an integer between %1 and %2." The value was
// already stored by DDX_Int, as a dialog's other handlers may read it.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minimum, int maximum);

// The length as text in the display unit of the preferences given.
std::string FormatLengthText(int micrometres, BOOL inch);

// "x, y unit": three decimals for inch, one for millimetre.
std::string FormatPointText(const CPoint& point, BOOL inch);

#include "app/shell/LengthField.inl"
