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
