// Number and text masks: the one formatter of numbers for screen and printer.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace kestrel {

// Raise sites of the mask formatter.
constexpr int LocMaskValueType = 120;   // value of the wrong kind for its field
constexpr int LocMaskValueCount = 121;  // more values than the mask has fields

// The plain text of a single-precision number: 7 significant digits, rounded
// half away from zero on the exact value, no "0" before the point, exponent
// form where needed (1.5, .1, -.5, 1234567, 1E+07, 1.234567E-02).
std::string NumberText(float x);

// NumberText right-justified in width columns; a longer text keeps only its
// rightmost width characters.
std::string RightNumber(float x, int width);

// A number that always fits width columns with its sign and magnitude right:
// RightNumber when NumberText fits, otherwise the same value with fewer
// significant digits (or in exponent form), right-justified. A width too narrow
// for even one digit in exponent form is filled with "*".
std::string FittedNumber(float x, int width);

// One value for a mask field: a number for a numeric field, a text for a text field.
struct MaskValue {
  MaskValue(double number) : Value(number) {}
  MaskValue(float number) : Value(static_cast<double>(number)) {}
  MaskValue(int number) : Value(static_cast<double>(number)) {}
  MaskValue(long number) : Value(static_cast<double>(number)) {}
  MaskValue(std::string_view text) : Value(std::string(text)) {}
  MaskValue(const std::string& text) : Value(text) {}
  MaskValue(const char* text) : Value(std::string(text)) {}
  std::variant<double, std::string> Value;
};

// Formats one line with a mask: "#" runs (with "." and a leading "+") are
// numeric fields, "\  \" and "!" text fields, "_" copies the next character;
// everything else is copied. Values fill the fields in order; numbers are
// rounded half away from zero on their exact value. A number too wide for its
// field is written as "%" and the whole number, lengthening the line. With fewer
// values than fields the line ends before the first field left without one.
// A text for a numeric field (or a number for a text field) raises
// ErrTypeMismatch, more values than fields ErrInvalidArgument.
std::string FormatMask(std::string_view mask, std::initializer_list<MaskValue> values);

// A row of the result and report tables (the row masks below): as FormatMask,
// except that a numeric field with decimals shows a non-zero value whose fixed
// text would keep fewer than two significant digits in exponent form instead,
// right-justified in the same columns with the field's sign and as many of the
// value's 7 significant digits as fit: 8.356E-05 in place of "0.00", +3E-05 in
// place of "+0.0000". The significant digits of the fixed text run from its
// first non-zero digit to its last decimal: with two decimals 0.0949 ("0.09"),
// 0.01 and 0.012 ("0.01") keep one and 0.004 ("0.00") none, while 0.0951
// ("0.10") keeps two and is written as before, like every larger value.
// Whole-number fields, zero, a value below 2^-24 of the largest value among
// the row's fields with decimals (beyond single precision beside it, such as
// the 1E-14 a solution leaves as the moment at a pinned support), and a field
// too narrow for one digit in exponent form keep the fixed text; a value too
// wide for its field keeps the "%" form.
std::string FormatRowMask(std::string_view mask, std::initializer_list<MaskValue> values);

// FormatMask's and FormatRowMask's lines appended to line, for callers that
// reuse one buffer for every row of a table.
void AppendMask(std::string& line, std::string_view mask, std::initializer_list<MaskValue> values);
void AppendRowMask(std::string& line, std::string_view mask,
                   std::initializer_list<MaskValue> values);

// Row masks of the results and the report.
constexpr std::string_view DisplacementMask =
    "###   +########.####  +########.####  +########.####";
constexpr std::string_view ForceMask =
    "###  +#########.####  +#########.####  +#########.####  +#########.####";
constexpr std::string_view MomentMask = "###  +#########.####  +#########.####";
constexpr std::string_view JointRowMask =
    "###    #####.##  #####.##  #  #  #   #####.##  #####.##  #####.##";
constexpr std::string_view MemberLoadRowMask =
    "### ### ###  ! ! #########.## ######.## [#] # #####.## #####.## #####.##";
constexpr std::string_view MemberRowMask = "### ### ###  ! ! #########.## ######.##";
constexpr std::string_view ExtraLoadRowMask =
    "                                        [#] # #####.## #####.## #####.##";

}  // namespace kestrel
