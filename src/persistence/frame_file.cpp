#include "persistence/frame_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include "core/decimal.h"
#include "core/errors.h"
#include "core/startup.h"

namespace kestrel {
namespace {

// ---------------------------------------------------------------- writing

class RecordWriter {
 public:
  void Number(double value) {
    Separate();
    out_ += FrameFileNumber(value);
  }
  void Text(std::string_view text) {
    Separate();
    out_ += '"';
    for (char c : text) out_ += c == '"' ? '\'' : c;
    out_ += '"';
  }
  // The empty texts and zeros that end most records.
  void Fillers(int texts, int zeros) {
    for (int i = 0; i < texts; ++i) Text("");
    for (int i = 0; i < zeros; ++i) Number(0);
  }
  void EndRecord() {
    out_ += "\r\n";
    first_ = true;
  }
  std::string Take() { return std::move(out_); }

 private:
  void Separate() {
    if (!first_) out_ += ',';
    first_ = false;
  }
  std::string out_;
  bool first_ = true;
};

// The version times 100, truncated to a whole number: "2.5" gives 250.
int VersionNumber() {
  const auto point = VersionText.find('.');
  int whole = 0;
  std::from_chars(VersionText.data(), VersionText.data() + std::min(point, VersionText.size()),
                  whole);
  std::string fraction =
      point == std::string_view::npos ? "" : std::string(VersionText.substr(point + 1));
  fraction = (fraction + "00").substr(0, 2);
  return whole * 100 + (fraction[0] - '0') * 10 + (fraction[1] - '0');
}

// ---------------------------------------------------------------- reading

bool IsBlank(int c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The values of a frame file one field after another, as a sequential reader
// of comma-separated records takes them: line breaks only separate fields. The
// file's bytes are in memory; cut says they are only the first FrameFileLimit
// bytes of a longer file, so that a field that reaches their end may go on
// past it and the file is refused as too large.
class FieldScanner {
 public:
  FieldScanner(std::string_view text, bool cut)
      : next_(text.data()), end_(text.data() + text.size()), cut_(cut) {}

  // A text field: from a double quote to the next one (commas and line ends
  // included), or else up to the next comma or line end, trailing blanks cut.
  std::string Text() {
    SkipToField();
    if (*next_ == '"') {
      ++next_;
      const std::size_t left = Left();
      const std::size_t reach = std::min(left, FileFieldLimit + 1);
      const auto* close = static_cast<const char*>(std::memchr(next_, '"', reach));
      if (close == nullptr) {
        if (left > FileFieldLimit) TooLong();
        CheckWhole();
        RaiseError(ErrInputPastEnd, LocLoadOpenQuote, "a text has no closing quote");
      }
      std::string text(next_, close);
      next_ = close + 1;
      EndField();
      return text;
    }
    const char* start = next_;
    while (next_ < end_ && *next_ != ',' && !IsLineEnd(*next_)) ++next_;
    if (next_ == end_) CheckWhole();
    if (static_cast<std::size_t>(next_ - start) > FileFieldLimit) TooLong();
    std::string_view text(start, static_cast<std::size_t>(next_ - start));
    text.remove_suffix(text.size() - (text.find_last_not_of(' ') + 1));
    EndField();
    return std::string(text);
  }

  // A number field as a double; the caller narrows it.
  double Number() {
    SkipToField();
    if (const auto value = PlainDecimal()) {
      EndField();
      return *value;
    }
    const char* start = next_;
    bool tab = false;
    for (; next_ < end_; ++next_) {
      const char c = *next_;
      if (c == ',' || c == ' ' || IsLineEnd(c)) break;
      tab = tab || c == '\t';
    }
    if (next_ == end_) CheckWhole();
    std::string_view field(start, static_cast<std::size_t>(next_ - start));
    // Tabs inside a number are passed over.
    char untabbed[FileFieldLimit];
    if (tab) {
      std::size_t n = 0;
      for (char c : field) {
        if (c == '\t') continue;
        if (n == FileFieldLimit) TooLong();
        untabbed[n++] = c;
      }
      field = std::string_view(untabbed, n);
    } else if (field.size() > FileFieldLimit) {
      TooLong();
    }
    const double value = NumberValue(field);
    EndField();
    return value;
  }

  float Float() { return static_cast<float>(Number()); }

  // A flag: 0 stays 0, any other value is read as 1.
  float Flag() { return Number() != 0 ? 1.0f : 0.0f; }

  // A 16-bit integer field, the nearest integer to the number.
  int Integer16() {
    const double value = std::nearbyint(Number());
    if (value < -32768 || value > 32767) {
      RaiseError(ErrOverflow, LocLoadInteger, "an integer field lies beyond 16 bits");
    }
    return static_cast<int>(value);
  }

  // A count that sizes storage: a whole number low..high.
  float Count(float low, float high, int location, std::string_view what) {
    const float value = Float();
    if (!(value >= low && value <= high) || std::floor(value) != value) {
      RaiseError(ErrInvalidArgument, location,
                 std::string(what) + " " + FrameFileNumber(value) + " is not a whole number " +
                     FrameFileNumber(low) + " to " + FrameFileNumber(high));
    }
    return value;
  }

  // A number whose nearest whole number must lie in low..high.
  float Index(long low, long high, int location, std::string_view what) {
    const float value = Float();
    const bool inside =
        std::fabs(value) < 1e9f && WholeNumber(value) >= low && WholeNumber(value) <= high;
    if (!inside) {
      RaiseError(ErrInvalidArgument, location,
                 std::string(what) + " " + FrameFileNumber(value) + " is outside " +
                     std::to_string(low) + " to " + std::to_string(high));
    }
    return value;
  }

  void Fillers(int texts, int numbers) {
    for (int i = 0; i < texts; ++i) Text();
    for (int i = 0; i < numbers; ++i) Number();
  }

 private:
  std::size_t Left() const { return static_cast<std::size_t>(end_ - next_); }

  [[noreturn]] static void TooLong() {
    RaiseError(ErrInvalidArgument, LocLoadLongField, "a field is longer than 255 characters");
  }

  // At the end of the bytes held: of a cut file, what follows is not known.
  void CheckWhole() const {
    if (cut_) {
      RaiseError(ErrInvalidArgument, LocLoadTooLarge,
                 "the file is larger than " + std::to_string(FrameFileLimit >> 20) +
                     " MiB before its last value");
    }
  }

  // Blanks and line ends before a field are passed over; the end of the file
  // there means the file holds fewer values than it must.
  void SkipToField() {
    while (next_ < end_ && (IsBlank(*next_) || IsLineEnd(*next_))) ++next_;
    if (next_ == end_) {
      CheckWhole();
      RaiseError(ErrInputPastEnd, LocLoadEnded, "the file ends before all values were read");
    }
  }

  // After a field: blanks, then one comma or one line end (CR LF, CR or LF).
  void EndField() {
    while (next_ < end_ && IsBlank(*next_)) ++next_;
    if (next_ == end_) return;
    const char c = *next_;
    if (c == ',' || c == '\n') {
      ++next_;
    } else if (c == '\r') {
      ++next_;
      if (next_ < end_ && *next_ == '\n') ++next_;
    }
  }

  // The number field at next_ when it is written as the program writes it:
  // an optional "-", digits and at most one point, and perhaps an exponent, up
  // to the field's end; at most 2^53 as an integer of all its digits, and that
  // integer times a power of ten from 10^-22 to 10^22. The integer and the
  // power are exact doubles, so their product or quotient is the correctly
  // rounded value, as the general conversion gives it; the field is read in
  // the one pass that finds its end. Empty, next_ unchanged, for any other
  // field.
  std::optional<double> PlainDecimal() {
    const char* p = next_;
    const bool negative = *p == '-';
    if (negative) ++p;
    std::uint64_t digits = 0;
    int decimals = 0;
    bool point = false, any = false;
    for (; p < end_; ++p) {
      const auto digit = static_cast<unsigned>(*p - '0');
      if (digit < 10) {
        digits = digits * 10 + digit;
        if (digits > (std::uint64_t{1} << 53)) return std::nullopt;
        decimals += point ? 1 : 0;
        any = true;
      } else if (*p == '.' && !point) {
        point = true;
      } else {
        break;
      }
    }
    // An exponent: E, e, D or d, an optional sign and one to four digits.
    int exponent = 0;
    if (any && p < end_ && (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd')) {
      ++p;
      const bool down = p < end_ && *p == '-';
      if (p < end_ && (*p == '+' || *p == '-')) ++p;
      int count = 0;
      for (; p < end_ && IsDigit(*p); ++p) {
        if (++count > 4) return std::nullopt;
        exponent = exponent * 10 + (*p - '0');
      }
      if (count == 0) return std::nullopt;
      if (down) exponent = -exponent;
    }
    if (p == end_ ? cut_ : (*p != ',' && *p != ' ' && !IsLineEnd(*p))) return std::nullopt;
    const int power = exponent - decimals;
    if (!any || power < -22 || power > 22 || static_cast<std::size_t>(p - next_) > FileFieldLimit) {
      return std::nullopt;
    }
    static constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    next_ = p;
    const double whole = static_cast<double>(digits);
    const double value = power < 0 ? whole / PowersOfTen[-power] : whole * PowersOfTen[power];
    return negative ? -value : value;
  }

  // The value of the leading part of the text that spells a number (sign,
  // digits, point, exponent after E, e, D or d); 0 when none does. The text
  // holds at most FileFieldLimit characters.
  static double NumberValue(std::string_view text) {
    std::size_t i = 0;
    char clean[FileFieldLimit + 16];  // sign, digits, "0", ".", "e" and the exponent
    std::size_t size = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      if (text[i] == '-') clean[size++] = '-';
      ++i;
    }
    std::string_view rest = text.substr(i);
    auto startsWith = [&](std::string_view word) {
      return rest.size() >= word.size() &&
             std::equal(word.begin(), word.end(), rest.begin(),
                        [](char a, char b) { return a == (b | 0x20); });
    };
    if (startsWith("inf") || startsWith("nan")) {
      RaiseError(ErrOverflow, LocLoadNumber, "a number is not finite");
    }
    const std::size_t intStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    const std::string_view intDigits = text.substr(intStart, i - intStart);
    std::string_view fracDigits;
    if (i < text.size() && text[i] == '.') {
      const std::size_t fracStart = ++i;
      while (i < text.size() && IsDigit(text[i])) ++i;
      fracDigits = text.substr(fracStart, i - fracStart);
    }
    if (intDigits.empty() && fracDigits.empty()) return 0;
    long exponent = 0;
    if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) {
      std::size_t j = i + 1;
      const bool negative = j < text.size() && text[j] == '-';
      if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
      if (j < text.size() && IsDigit(text[j])) {
        for (; j < text.size() && IsDigit(text[j]); ++j) {
          exponent = std::min(exponent * 10 + (text[j] - '0'), 100000L);
        }
        if (negative) exponent = -exponent;
      }
    }
    auto append = [&](std::string_view digits) {
      std::copy(digits.begin(), digits.end(), clean + size);
      size += digits.size();
    };
    append(intDigits.empty() ? std::string_view("0") : intDigits);
    clean[size++] = '.';
    append(fracDigits);
    clean[size++] = 'e';
    size = static_cast<std::size_t>(
        std::to_chars(clean + size, clean + sizeof clean, exponent).ptr - clean);
    double value = 0;
    const auto result = std::from_chars(clean, clean + size, value);
    const auto firstDigit = intDigits.find_first_not_of('0');
    const long magnitude =
        firstDigit != std::string_view::npos
            ? static_cast<long>(intDigits.size() - firstDigit) - 1 + exponent
            : -static_cast<long>(fracDigits.find_first_not_of('0')) - 1 + exponent;
    if (result.ec == std::errc::result_out_of_range) {
      if (magnitude > 0)
        RaiseError(ErrOverflow, LocLoadNumber, "a number lies beyond single precision");
      return 0;  // too small for any precision: 0
    }
    // Beyond this a value rounds to infinity as a float.
    constexpr double FloatLimit = 0x1.ffffffp127;
    if (!std::isfinite(value) || std::fabs(value) >= FloatLimit) {
      RaiseError(ErrOverflow, LocLoadNumber, "a number lies beyond single precision");
    }
    return value;
  }

  const char* next_;
  const char* end_;
  bool cut_;
};

// Both layouts: three degrees of freedom per joint, as the storage is sized.
void CheckDofCount(const FrameModel& frame) {
  if (frame.DofCount != 3 * frame.JointCount) {
    RaiseError(ErrInvalidArgument, LocLoadDofCount,
               "DofCount " + FrameFileNumber(frame.DofCount) + " is not 3 x JointCount");
  }
}

// 2..32000 joints, as the new-frame screen takes them, or 0: the frame that
// leaving that screen at once creates before any size was entered.
float JointCountField(FieldScanner& in) {
  const float joints = in.Count(0, CountLimit, LocLoadJointCount, "JointCount");
  if (joints == 1) {
    RaiseError(ErrInvalidArgument, LocLoadJointCount, "JointCount 1 is neither 0 nor 2 to 32000");
  }
  return joints;
}
float MemberCountField(FieldScanner& in) {
  return in.Count(0, CountLimit, LocLoadMemberCount, "MemberCount");
}

void ReadJoint(FieldScanner& in, FrameModel& frame, int j, bool fillers) {
  frame.JointX[j] = in.Float();
  frame.JointY[j] = in.Float();
  const JointDofs dofs = DofsOf(j);
  frame.DofRestrained[dofs.X] = in.Flag();
  frame.DofRestrained[dofs.Y] = in.Flag();
  frame.DofRestrained[dofs.Rotation] = in.Flag();
  frame.DofLoad[dofs.X] = in.Float();
  frame.DofLoad[dofs.Y] = in.Float();
  frame.DofLoad[dofs.Rotation] = in.Float();
  if (fillers) in.Fillers(2, 5);
}

// A joint 1..JointCount, or 0 for an end the member screen has not been given yet.
float MemberEndField(FieldScanner& in, const FrameModel& frame) {
  return in.Index(0, JointTotal(frame), LocLoadMemberEnd, "a member end");
}

// The ends of member m in ascending order, their pinned flags with them, as the
// member screen leaves them. A load's start is measured from the lower-numbered
// joint, so a member stored from its higher joint is read as the same member
// with its loads unchanged, and every reader of the frame sees one frame.
void PutEndsInOrder(FrameModel& frame, int m) {
  if (frame.MemberEnd2[m] < frame.MemberEnd1[m]) {
    std::swap(frame.MemberEnd1[m], frame.MemberEnd2[m]);
    std::swap(frame.MemberPinned[m].End1, frame.MemberPinned[m].End2);
  }
}

float LoadCountField(FieldScanner& in) {
  return in.Count(0, MemberLoadSlots, LocLoadLoadCount, "MemberLoadCount");
}

void ReadLoads(FieldScanner& in, FrameModel& frame, int m, bool fillers) {
  const int count = LoadTotal(frame, m);
  for (int k = 1; k <= count; ++k) {
    MemberLoad& load = frame.MemberLoads[m][k];
    // 0: a row the load table added and the user left untouched; it loads
    // nothing. The values are taken as they stand: the analysis refuses a load
    // that does not lie on its member.
    load.LoadType =
        in.Index(0, HighestLoadType(LoadUse::FrameFile), LocLoadLoadType, "a load type");
    load.LoadWeight = in.Float();
    load.LoadStart = in.Float();
    load.LoadLength = in.Float();
    if (fillers) in.Fillers(2, 4);
  }
}

}  // namespace

std::string FrameFileNumber(double value) {
  if (!std::isfinite(value)) {
    RaiseError(ErrOverflow, LocSaveNotFinite, "a value is not a finite number");
  }
  if (value == 0) return "0";
  // 16 significant digits of the exact value, a 17th digit of 5 or more rounding up.
  const Decimal d = RoundedSignificant(std::fabs(value), 16);
  const int n = static_cast<int>(d.Digits.size());
  const int e = d.Exponent - 1;  // the power of ten of the first digit
  std::string text = value < 0 ? "-" : "";
  const int intDigits = e >= 0 ? e + 1 : 0;
  const int fracDigits = e >= 0 ? std::max(0, n - e - 1) : n - e - 1;
  if (intDigits <= 16 && fracDigits <= 16) {
    if (e >= 0) {
      text += d.Digits.substr(0, static_cast<std::size_t>(std::min(n, e + 1)));
      if (n < e + 1) text += std::string(static_cast<std::size_t>(e + 1 - n), '0');
      if (fracDigits > 0) {
        text += '.';
        text.append(d.Digits, static_cast<std::size_t>(e) + 1);
      }
    } else {
      text += '.';
      text.append(static_cast<std::size_t>(-e - 1), '0');
      text += d.Digits;
    }
    return text;
  }
  text += d.Digits.substr(0, 1);
  if (n > 1) {
    text += '.';
    text.append(d.Digits, 1);
  }
  text += (e < 0 ? "E-" : "E+") + std::to_string(std::abs(e));
  return text;
}

std::string FrameFileText(const FrameModel& frame) {
  if (!StorageFitsCounts(frame)) {
    RaiseError(ErrInternal, LocSaveInconsistent, "the frame's tables do not match its counts");
  }
  const int joints = JointTotal(frame);
  const int members = MemberTotal(frame);
  for (int m = 1; m <= members; ++m) {
    if (LoadTotal(frame, m) > MemberLoadSlots) {
      RaiseError(ErrInvalidArgument, LocSaveTooManyLoads,
                 "member " + std::to_string(m) + " carries " + std::to_string(LoadTotal(frame, m)) +
                     " loads; a frame file holds at most " + std::to_string(MemberLoadSlots) +
                     " on a member");
    }
  }
  const int auxCount = std::min(ItemTotal(frame.AuxRecordCount), AuxRecordLimit);

  RecordWriter out;
  out.Number(frame.FileFormatNumber);
  out.Number(VersionNumber());
  out.Text(frame.Project.FrameDesignation);
  out.Number(frame.HeaderSpare);
  out.Number(frame.MemberCount);
  out.Number(frame.JointCount);
  out.Number(frame.AuxRecordCount);
  out.Fillers(2, 5);
  out.EndRecord();

  const ProjectInfo& project = frame.Project;
  out.Text(project.ProjectName);
  out.Text(project.ProjectLocation);
  out.Text(project.ProjectCode);
  out.Text(project.DesignerName);
  out.Text(project.ProjectDate);
  out.Text(project.FirmName);
  out.Number(frame.SupportedJointCount);
  out.Number(frame.SupportRestraintCount);
  out.Number(frame.ElasticModulus);
  out.Number(frame.DofCount);
  out.Number(frame.FreeDofCount);
  out.Fillers(2, 5);
  out.EndRecord();

  for (int j = 1; j <= joints; ++j) {
    const JointDofs dofs = DofsOf(j);
    out.Number(frame.JointX[j]);
    out.Number(frame.JointY[j]);
    for (int dof : {dofs.X, dofs.Y, dofs.Rotation}) out.Number(frame.DofRestrained[dof]);
    for (int dof : {dofs.X, dofs.Y, dofs.Rotation}) out.Number(frame.DofLoad[dof]);
    out.Fillers(2, 5);
    out.EndRecord();
  }

  for (int m = 1; m <= members; ++m) {
    out.Number(frame.MemberEnd1[m]);
    out.Number(frame.MemberEnd2[m]);
    out.Text(frame.MemberTag[m]);
    out.Number(frame.MemberArea[m]);
    out.Number(frame.MemberInertia[m]);
    out.Number(frame.MemberSpare1[m]);
    out.Number(frame.MemberSpare2[m]);
    out.Number(frame.MemberLoadCount[m]);
    out.Number(frame.MemberPinned[m].End1);
    out.Number(frame.MemberPinned[m].End2);
    out.Fillers(2, 5);
    out.EndRecord();
    for (int k = 1; k <= LoadTotal(frame, m); ++k) {
      const MemberLoad& load = MemberLoadAt(frame, m, k);
      out.Number(load.LoadType);
      out.Number(load.LoadWeight);
      out.Number(load.LoadStart);
      out.Number(load.LoadLength);
      out.Fillers(2, 4);
      out.EndRecord();
    }
  }

  for (int r = 1; r <= auxCount; ++r) {
    const AuxRecord& aux = frame.Aux[static_cast<std::size_t>(r)];
    out.Text(aux.AuxText1);
    out.Text(aux.AuxText2);
    out.Text(aux.AuxText3);
    out.Number(aux.AuxValue1);
    out.Number(aux.AuxValue2);
    out.Number(aux.AuxValue3);
    out.Number(aux.AuxValue4);
    out.Fillers(0, 2);
    out.EndRecord();
  }
  return out.Take();
}

namespace {

void ReadCurrentLayout(FieldScanner& in, FrameModel& frame) {
  frame.FileFormatNumber = in.Integer16();
  in.Number();  // the version of the program that wrote the file
  frame.Project.FrameDesignation = in.Text();
  frame.HeaderSpare = in.Integer16();
  frame.MemberCount = MemberCountField(in);
  frame.JointCount = JointCountField(in);
  const float auxCount = in.Count(0, AuxRecordLimit, LocLoadAuxCount, "AuxRecordCount");
  in.Fillers(2, 5);

  ProjectInfo& project = frame.Project;
  project.ProjectName = in.Text();
  project.ProjectLocation = in.Text();
  project.ProjectCode = in.Text();
  project.DesignerName = in.Text();
  project.ProjectDate = in.Text();
  project.FirmName = in.Text();
  frame.SupportedJointCount = in.Float();
  frame.SupportRestraintCount = in.Float();
  frame.ElasticModulus = in.Number();
  frame.DofCount = in.Float();
  frame.FreeDofCount = in.Float();
  in.Fillers(2, 5);
  CheckDofCount(frame);

  ResetFrameStorage(frame);
  for (int j = 1; j <= JointTotal(frame); ++j) ReadJoint(in, frame, j, true);
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    frame.MemberEnd1[m] = MemberEndField(in, frame);
    frame.MemberEnd2[m] = MemberEndField(in, frame);
    frame.MemberTag[m] = in.Text();
    frame.MemberArea[m] = in.Float();
    frame.MemberInertia[m] = in.Float();
    frame.MemberSpare1[m] = in.Float();
    frame.MemberSpare2[m] = in.Float();
    frame.MemberLoadCount[m] = LoadCountField(in);
    frame.MemberPinned[m].End1 = in.Flag();
    frame.MemberPinned[m].End2 = in.Flag();
    in.Fillers(2, 5);
    ReadLoads(in, frame, m, true);
    PutEndsInOrder(frame, m);
    ComputeMemberGeometry(frame, m);
  }

  frame.AuxRecordCount = auxCount;
  for (int r = 1; r <= ItemTotal(auxCount); ++r) {
    AuxRecord& aux = frame.Aux[static_cast<std::size_t>(r)];
    aux.AuxText1 = in.Text();
    aux.AuxText2 = in.Text();
    aux.AuxText3 = in.Text();
    aux.AuxValue1 = in.Float();
    aux.AuxValue2 = in.Float();
    aux.AuxValue3 = in.Float();
    aux.AuxValue4 = in.Float();
    in.Fillers(0, 2);
  }
}

void ReadEarlierLayout(FieldScanner& in, FrameModel& frame) {
  ProjectInfo& project = frame.Project;
  project.FrameDesignation = in.Text();
  project.ProjectName = in.Text();
  project.ProjectLocation = in.Text();
  project.ProjectCode = in.Text();
  project.DesignerName = in.Text();
  frame.MemberCount = MemberCountField(in);
  frame.JointCount = JointCountField(in);
  frame.SupportedJointCount = in.Float();
  frame.SupportRestraintCount = in.Float();
  frame.ElasticModulus = in.Number();
  frame.DofCount = in.Float();
  frame.FreeDofCount = in.Float();
  CheckDofCount(frame);

  ResetFrameStorage(frame);
  for (int j = 1; j <= JointTotal(frame); ++j) ReadJoint(in, frame, j, false);
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    frame.MemberEnd1[m] = MemberEndField(in, frame);
    frame.MemberEnd2[m] = MemberEndField(in, frame);
    frame.MemberInertia[m] = in.Float();
    frame.MemberArea[m] = in.Float();
    frame.MemberLoadCount[m] = LoadCountField(in);
    frame.MemberPinned[m].End1 = in.Flag();
    frame.MemberPinned[m].End2 = in.Flag();
    ReadLoads(in, frame, m, false);
    PutEndsInOrder(frame, m);
    ComputeMemberGeometry(frame, m);
  }
}

}  // namespace

void ReadFrameFile(std::string_view bytes, FrameModel& frame, bool cut) {
  FieldScanner in(bytes, cut);
  ReadCurrentLayout(in, frame);
}

void ReadEarlierFrameFile(std::string_view bytes, FrameModel& frame, bool cut) {
  FieldScanner in(bytes, cut);
  ReadEarlierLayout(in, frame);
}

bool IsEarlierLayout(std::string_view bytes) { return !bytes.empty() && bytes.front() == '"'; }

}  // namespace kestrel
