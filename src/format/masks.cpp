#include "format/masks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/decimal.h"
#include "core/errors.h"

namespace kestrel {
namespace {

// Appends the plain positional text of a rounded number: no "0" before the point.
void AppendPositional(std::string& text, const Decimal& number) {
  const auto n = number.Digits.size();
  const int e = number.Exponent;
  if (e >= static_cast<int>(n)) {
    text += number.Digits;
    text.append(static_cast<std::size_t>(e) - n, '0');
  } else if (e <= 0) {
    text += '.';
    text.append(static_cast<std::size_t>(-e), '0');
    text += number.Digits;
  } else {
    text.append(number.Digits, 0, static_cast<std::size_t>(e));
    text += '.';
    text.append(number.Digits, static_cast<std::size_t>(e));
  }
}

// Appends d.dddE-xx: the first digit, the others after a point, and the power
// of ten of the first digit with its sign and at least two digits.
void AppendExponent(std::string& text, const Decimal& number) {
  text += number.Digits[0];
  if (number.Digits.size() > 1) {
    text += '.';
    text.append(number.Digits, 1);
  }
  const int power = number.Exponent - 1;
  text += power < 0 ? "E-" : "E+";
  char digits[8];
  const auto size = static_cast<std::size_t>(
      std::to_chars(digits, digits + sizeof digits, std::abs(power)).ptr - digits);
  if (size < 2) text += '0';
  text.append(digits, size);
}

std::string NonFiniteText(double x) {
  if (std::isnan(x)) return "NaN";
  return x < 0 ? "-Inf" : "Inf";
}

// The number rounded to significant digits and written in the shortest
// positional or exponent form that fits width, or empty if none fits.
std::string FittedText(float x, int significant, int width) {
  const Decimal number = RoundedSignificant(std::fabs(static_cast<double>(x)), significant);
  std::string text = x < 0 ? "-" : "";
  AppendPositional(text, number);
  if (static_cast<int>(text.size()) <= width) return text;
  text.resize(x < 0 ? 1 : 0);
  AppendExponent(text, number);
  if (static_cast<int>(text.size()) <= width) return text;
  return {};
}

// ---- masks -----------------------------------------------------------------

struct NumericField {
  int Width = 0;
  int Decimals = 0;
  bool HasPoint = false;
  bool Plus = false;
};

// The count of decimal digits of n, 1 for 0.
int DigitCount(std::uint64_t n) {
  int count = 1;
  for (std::uint64_t ten = 10; count < 20 && n >= ten; ten *= 10) ++count;
  return count;
}

// Writes a line straight into the string's storage: grown ahead of each piece
// (with room for whole blocks), cut to what was written when done, so that a
// row costs no call per piece.
class LineWriter {
 public:
  static constexpr std::size_t Block = 16;

  explicit LineWriter(std::string& line) : line_(line), at_(line.size()) {}
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;
  ~LineWriter() { line_.resize(at_); }

  // Room for size characters and a block beyond them, at the end of the line.
  char* Room(std::size_t size) {
    const std::size_t need = at_ + size + 2 * Block;
    if (need > line_.size()) line_.resize(std::max(need, 2 * line_.size()));
    return line_.data() + at_;
  }
  void Advance(std::size_t size) { at_ += size; }

  // text with at least a block of readable characters after it.
  void PutBlocks(std::string_view text) {
    char* out = Room(text.size());
    for (std::size_t i = 0; i < text.size(); i += Block) {
      std::memcpy(out + i, text.data() + i, Block);
    }
    at_ += text.size();
  }
  // The field's fixed text of a value whose digits at the field's decimals
  // are rounded (its sign apart), right-justified as PutJustified puts it:
  // the whole-number digits ("0" when there are none), then the point and
  // every decimal, trailing zeros included. Written from the last digit back,
  // straight into the line.
  void PutFixed(std::uint64_t rounded, const NumericField& field, bool negative) {
    const int decimals = field.Decimals;
    const int count = DigitCount(rounded);
    const int whole = std::max(count - decimals, 1);
    const bool sign = negative || field.Plus;
    const int size = static_cast<int>(sign) + whole + (field.HasPoint ? 1 + decimals : 0);
    const bool over = size > field.Width;
    const auto blanks = static_cast<std::size_t>(over ? 0 : field.Width - size);
    char* out = Room(blanks + static_cast<std::size_t>(size) + 1);
    if (over) *out++ = '%';
    for (std::size_t i = 0; i < blanks; i += Block) std::memset(out + i, ' ', Block);
    char* p = out + blanks + size;
    std::uint64_t rest = rounded;
    for (int i = 0; i < decimals; ++i) {
      *--p = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    if (field.HasPoint) *--p = '.';
    do {
      *--p = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    if (sign) *--p = negative ? '-' : '+';
    at_ += static_cast<std::size_t>(over) + blanks + static_cast<std::size_t>(size);
  }
  // text right-justified in width columns, or "%" and the text when it is too wide.
  void PutJustified(std::string_view text, int width) {
    if (static_cast<int>(text.size()) > width) {
      char* out = Room(text.size() + 1);
      *out = '%';
      std::memcpy(out + 1, text.data(), text.size());
      at_ += text.size() + 1;
      return;
    }
    const auto columns = static_cast<std::size_t>(width);
    char* out = Room(columns);
    const std::size_t blanks = columns - text.size();
    for (std::size_t i = 0; i < blanks; i += Block) std::memset(out + i, ' ', Block);
    std::memcpy(out + blanks, text.data(), text.size());
    at_ += columns;
  }

 private:
  std::string& line_;
  std::size_t at_;
};

bool IsNumericStart(std::string_view mask, std::size_t i) {
  if (mask[i] == '#') return true;
  return mask[i] == '+' && i + 1 < mask.size() && mask[i + 1] == '#';
}

// The numeric field that starts at i; i is left just after it.
NumericField ReadNumericField(std::string_view mask, std::size_t& i) {
  const std::size_t start = i;
  NumericField field;
  if (mask[i] == '+') {
    field.Plus = true;
    ++i;
  }
  while (i < mask.size() && (mask[i] == '#' || (mask[i] == '.' && !field.HasPoint))) {
    if (mask[i] == '.') {
      field.HasPoint = true;
    } else if (field.HasPoint) {
      ++field.Decimals;
    }
    ++i;
  }
  field.Width = static_cast<int>(i - start);
  return field;
}

// Width of a backslash text field starting at i ("\", blanks, "\"), or 0 when
// the backslash does not open one.
int BackslashFieldWidth(std::string_view mask, std::size_t i) {
  std::size_t j = i + 1;
  while (j < mask.size() && mask[j] == ' ') ++j;
  if (j >= mask.size() || mask[j] != '\\') return 0;
  return static_cast<int>(j - i + 1);
}

// One piece of a mask: literal characters (an "_" and the character after it
// stand for that character alone, or nothing at the end of the mask), a numeric
// field or a text field.
struct MaskPiece {
  enum class Kinds { Literal, Number, Text };
  Kinds Kind = Kinds::Literal;
  std::string_view Literal;
  NumericField Number;
  int TextWidth = 0;
};

// The piece that starts at i; i is left just after it.
MaskPiece NextPiece(std::string_view mask, std::size_t& i) {
  MaskPiece piece;
  const char c = mask[i];
  if (c == '_') {
    piece.Literal = mask.substr(i + 1, 1);
    i += 2;
    return piece;
  }
  if (IsNumericStart(mask, i)) {
    piece.Kind = MaskPiece::Kinds::Number;
    piece.Number = ReadNumericField(mask, i);
    return piece;
  }
  piece.TextWidth = c == '!' ? 1 : c == '\\' ? BackslashFieldWidth(mask, i) : 0;
  if (piece.TextWidth > 0) {
    piece.Kind = MaskPiece::Kinds::Text;
    i += static_cast<std::size_t>(piece.TextWidth);
    return piece;
  }
  // A run of literal characters, up to the next one that may start a piece.
  std::size_t end = i + 1;
  while (end < mask.size() &&
         std::string_view("_#+!\\").find(mask[end]) == std::string_view::npos) {
    ++end;
  }
  piece.Literal = mask.substr(i, end - i);
  i = end;
  return piece;
}

// The pieces of a mask, parsed once: a table formats every row with the same
// few masks. A handful of the masks used last are kept by their text (the
// Literal views point into the copy kept).
const std::vector<MaskPiece>& PiecesOf(std::string_view mask) {
  struct Parsed {
    bool Used = false;
    std::string Text;
    std::vector<MaskPiece> Pieces;
  };
  thread_local std::array<Parsed, 16> kept;
  thread_local std::size_t next = 0;
  for (const Parsed& entry : kept) {
    if (entry.Used && entry.Text.size() == mask.size() + LineWriter::Block &&
        std::string_view(entry.Text).substr(0, mask.size()) == mask) {
      return entry.Pieces;
    }
  }
  Parsed& entry = kept[next];
  next = (next + 1) % kept.size();
  entry.Used = true;
  // Blanks after the text, so that a literal is copied in whole blocks
  // (LineWriter::PutBlocks) without reading past the copy.
  entry.Text.assign(mask);
  entry.Text.append(LineWriter::Block, ' ');
  entry.Pieces.clear();
  const std::string_view text = std::string_view(entry.Text).substr(0, mask.size());
  for (std::size_t i = 0; i < text.size();) entry.Pieces.push_back(NextPiece(text, i));
  return entry.Pieces;
}

// The sign a numeric field writes for value: that of the value before
// rounding, so -0.001 in "#.##" is -0.00; "+" only in a field that asks for it.
void AppendSign(std::string& text, const NumericField& field, double value) {
  if (value < 0) {
    text += '-';
  } else if (field.Plus) {
    text += '+';
  }
}

// The number rounded to the field's decimals, as the field writes it: the
// whole-number digits ("0" when there are none), then the point and every
// decimal, trailing zeros included.
void AppendFixed(std::string& text, const Decimal& number, const NumericField& field) {
  const int n = static_cast<int>(number.Digits.size());
  if (number.Exponent > 0 && n > 0) {
    text.append(number.Digits, 0, static_cast<std::size_t>(std::min(n, number.Exponent)));
    text.append(static_cast<std::size_t>(std::max(0, number.Exponent - n)), '0');
  } else {
    text += '0';
  }
  if (!field.HasPoint) return;
  text += '.';
  for (int place = 1; place <= field.Decimals; ++place) {
    const int index = number.Exponent + place - 1;
    text += index >= 0 && index < n ? number.Digits[static_cast<std::size_t>(index)] : '0';
  }
}

// A field with decimals whose rounded value keeps fewer than two significant
// digits (0.01 or 0.00 in "#.##") shows a non-zero value in exponent form.
bool LosesDigits(const NumericField& field, const Decimal& rounded) {
  if (field.Decimals == 0) return false;
  return rounded.Digits.empty() || rounded.Exponent + field.Decimals < 2;
}

// The value in exponent form with as many significant digits (at most 7) as
// fit the field with its sign, or empty when not even one digit fits.
// round(n) gives the magnitude rounded to n significant digits.
template <typename Round>
std::string ExponentField(const NumericField& field, double value, const Round& round) {
  for (int significant = 7; significant >= 1; --significant) {
    std::string text;
    AppendSign(text, field, value);
    AppendExponent(text, round(significant));
    if (static_cast<int>(text.size()) <= field.Width) return text;
  }
  return {};
}

// Where a field with decimals shows a value that would keep fewer than two
// significant digits in exponent form: never in a plain mask; in a row, from
// 2^-24 of the largest value among the row's fields with decimals up. Results
// are single precision: a smaller value is beyond their precision beside that
// one (the moment that a solution leaves at a pinned support, 1E-14 beside
// moments of 10) and keeps the fixed text. The floor is worked out when a
// value first asks for it.
struct ExponentFloor {
  const std::vector<MaskPiece>& Pieces;
  std::initializer_list<MaskValue> Values;
  bool Row = false;
  double Floor = -1;  // not yet worked out
};

bool ExponentFormAllowed(ExponentFloor& floor, double magnitude) {
  if (!floor.Row) return false;
  if (floor.Floor < 0) {
    double largest = 0;
    auto value = floor.Values.begin();
    for (auto piece = floor.Pieces.begin();
         piece != floor.Pieces.end() && value != floor.Values.end(); ++piece) {
      if (piece->Kind == MaskPiece::Kinds::Literal) continue;
      const auto* number = std::get_if<double>(&value->Value);
      if (piece->Kind == MaskPiece::Kinds::Number && piece->Number.Decimals > 0 &&
          number != nullptr && std::isfinite(*number)) {
        largest = std::max(largest, std::fabs(*number));
      }
      ++value;
    }
    floor.Floor = std::ldexp(largest, -24);
  }
  return magnitude >= floor.Floor;
}

// Appends the field's text of value, rounded on its full exact decimal
// expansion; a non-zero value that would keep fewer than two
// significant digits takes the exponent form where the floor allows it.
void AppendExactNumber(LineWriter& line, const NumericField& field, double value,
                       ExponentFloor& floor) {
  std::string text;
  if (!std::isfinite(value)) {
    line.PutJustified(NonFiniteText(value), 0);
    return;
  }
  const Decimal exact = ExactDecimal(std::fabs(value));
  Decimal number = exact;
  RoundDigits(number, number.Exponent + field.Decimals);
  if (value != 0 && LosesDigits(field, number) && ExponentFormAllowed(floor, std::fabs(value))) {
    text = ExponentField(field, value, [&exact](int significant) {
      Decimal rounded = exact;
      RoundDigits(rounded, significant);
      return rounded;
    });
    if (!text.empty()) {
      line.PutJustified(text, field.Width);
      return;
    }
  }
  AppendSign(text, field, value);
  AppendFixed(text, number, field);
  line.PutJustified(text, field.Width);
}

// The same text as AppendExactNumber, rounded at the field's decimals
// directly: the magnitude times 10^decimals, rounded half away from zero, is
// the field's digits. Values beyond that integer rounding (a whole part of 19
// digits or more) take the exact path.
void AppendNumber(LineWriter& line, const NumericField& field, double value, ExponentFloor& floor) {
  const double magnitude = std::fabs(value);
  const auto scaled = std::isfinite(value) ? ScaledByPowerOfTen(magnitude, field.Decimals)
                                           : std::optional<ScaledValue>();
  if (!scaled) {
    AppendExactNumber(line, field, value, floor);
    return;
  }
  const std::uint64_t rounded = scaled->Whole + (scaled->HalfOrMore ? 1 : 0);
  // Fewer than two significant digits: the rounded digits are 0 to 9.
  if (value != 0 && field.Decimals > 0 && rounded < 10 && ExponentFormAllowed(floor, magnitude)) {
    const std::string text = ExponentField(field, value, [magnitude](int significant) {
      return RoundedSignificant(magnitude, significant);
    });
    if (!text.empty()) {
      line.PutJustified(text, field.Width);
      return;
    }
  }
  line.PutFixed(rounded, field, value < 0);
}

// Formats the line: a row of the tables or a plain mask.
void AppendLine(std::string& line, std::string_view mask, std::initializer_list<MaskValue> values,
                bool row) {
  const std::vector<MaskPiece>& pieces = PiecesOf(mask);
  LineWriter out(line);
  ExponentFloor floor{pieces, values, row};
  auto value = values.begin();
  for (const MaskPiece& piece : pieces) {
    if (piece.Kind == MaskPiece::Kinds::Literal) {
      out.PutBlocks(piece.Literal);
      continue;
    }
    // A field: the line ends before a field that has no value left.
    if (value == values.end()) break;
    if (piece.Kind == MaskPiece::Kinds::Number) {
      const auto* number = std::get_if<double>(&value->Value);
      if (number == nullptr) RaiseError(ErrTypeMismatch, LocMaskValueType);
      AppendNumber(out, piece.Number, *number, floor);
    } else {
      const auto* text = std::get_if<std::string>(&value->Value);
      if (text == nullptr) RaiseError(ErrTypeMismatch, LocMaskValueType);
      // "!" is one column wide: the first character, or a blank for an empty text.
      const auto width = static_cast<std::size_t>(piece.TextWidth);
      const std::size_t kept = std::min(text->size(), width);
      char* at = out.Room(width);
      if (kept > 0) std::memcpy(at, text->data(), kept);
      std::memset(at + kept, ' ', width - kept);
      out.Advance(width);
    }
    ++value;
  }
  // More values than fields: a value the line cannot show is a caller's mistake.
  if (value != values.end()) RaiseError(ErrInvalidArgument, LocMaskValueCount);
}

std::string FormatLine(std::string_view mask, std::initializer_list<MaskValue> values, bool row) {
  // Written in a buffer kept from line to line, which has room for whole
  // blocks; the line returned is its own size.
  thread_local std::string buffer;
  buffer.clear();
  AppendLine(buffer, mask, values, row);
  return buffer;
}

}  // namespace

std::string NumberText(float x) {
  if (x == 0) return "0";
  if (!std::isfinite(x)) return NonFiniteText(static_cast<double>(x));
  const Decimal number = RoundedSignificant(std::fabs(static_cast<double>(x)), 7);
  const int n = static_cast<int>(number.Digits.size());
  const int e = number.Exponent;
  const bool positional = e >= n ? e <= 7 : n - e <= 7;
  std::string text = x < 0 ? "-" : "";
  if (positional) {
    AppendPositional(text, number);
  } else {
    AppendExponent(text, number);
  }
  return text;
}

std::string RightNumber(float x, int width) {
  if (width <= 0) return {};
  const std::string text = std::string(static_cast<std::size_t>(width), ' ') + NumberText(x);
  return text.substr(text.size() - static_cast<std::size_t>(width));
}

std::string FittedNumber(float x, int width) {
  if (width <= 0) return {};
  const auto w = static_cast<std::size_t>(width);
  const std::string plain = NumberText(x);
  if (plain.size() <= w) return RightNumber(x, width);
  if (std::isfinite(x)) {
    for (int significant = 7; significant >= 1; --significant) {
      const std::string text = FittedText(x, significant, width);
      if (!text.empty()) return std::string(w - text.size(), ' ') + text;
    }
  }
  return std::string(w, '*');
}

std::string FormatMask(std::string_view mask, std::initializer_list<MaskValue> values) {
  return FormatLine(mask, values, false);
}

std::string FormatRowMask(std::string_view mask, std::initializer_list<MaskValue> values) {
  return FormatLine(mask, values, true);
}

void AppendMask(std::string& line, std::string_view mask, std::initializer_list<MaskValue> values) {
  AppendLine(line, mask, values, false);
}

void AppendRowMask(std::string& line, std::string_view mask,
                   std::initializer_list<MaskValue> values) {
  AppendLine(line, mask, values, true);
}

}  // namespace kestrel
