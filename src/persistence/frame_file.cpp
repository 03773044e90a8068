#include "persistence/frame_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <streambuf>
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

// The version as a whole number: "3.03" gives 303.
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

// The values of a frame file one field after another, as a sequential reader
// of comma-separated records takes them: line breaks only separate fields.
class FieldScanner {
 public:
  explicit FieldScanner(std::istream& in) : buf_(in.rdbuf()) {}

  // A text field: from a double quote to the next one (commas and line ends
  // included), or else up to the next comma or line end, trailing blanks cut.
  std::string Text() {
    SkipToField();
    std::string text;
    if (Peek() == '"') {
      Next();
      for (int c = Peek(); c != '"'; c = Peek()) {
        if (c < 0) RaiseError(ErrInputPastEnd, LocLoadOpenQuote, "a text has no closing quote");
        Append(text, c);
        Next();
      }
      Next();
      EndField();
      return text;
    }
    for (int c = Peek(); c >= 0 && c != ',' && !IsLineEnd(c); c = Peek()) {
      Append(text, c);
      Next();
    }
    text.erase(text.find_last_not_of(' ') + 1);
    EndField();
    return text;
  }

  // A number field as a double; the caller narrows it.
  double Number() {
    SkipToField();
    std::string text;
    for (int c = Peek(); c >= 0 && c != ',' && c != ' ' && !IsLineEnd(c); c = Peek()) {
      if (c != '\t') Append(text, c);
      Next();
    }
    EndField();
    return NumberValue(text);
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
  int Peek() {
    if (buf_ == nullptr) return -1;
    const auto c = buf_->sgetc();
    return c == std::streambuf::traits_type::eof() ? -1 : static_cast<unsigned char>(c);
  }
  void Next() { buf_->sbumpc(); }

  static void Append(std::string& field, int c) {
    if (field.size() >= FileFieldLimit) {
      RaiseError(ErrInvalidArgument, LocLoadLongField, "a field is longer than 255 characters");
    }
    field += static_cast<char>(c);
  }

  // Blanks and line ends before a field are passed over; the end of the file
  // there means the file holds fewer values than it must.
  void SkipToField() {
    int c = Peek();
    while (IsBlank(c) || IsLineEnd(c)) {
      Next();
      c = Peek();
    }
    if (c < 0)
      RaiseError(ErrInputPastEnd, LocLoadEnded, "the file ends before all values were read");
  }

  // After a field: blanks, then one comma or one line end (CR LF, CR or LF).
  void EndField() {
    while (IsBlank(Peek())) Next();
    const int c = Peek();
    if (c == ',' || c == '\n') {
      Next();
    } else if (c == '\r') {
      Next();
      if (Peek() == '\n') Next();
    }
  }

  // The value of the leading part of the text that spells a number (sign,
  // digits, point, exponent after E, e, D or d); 0 when none does.
  static double NumberValue(std::string_view text) {
    std::size_t i = 0;
    std::string clean;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      if (text[i] == '-') clean += '-';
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
    std::string intDigits, fracDigits;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      intDigits += text[i++];
    }
    if (i < text.size() && text[i] == '.') {
      ++i;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        fracDigits += text[i++];
      }
    }
    if (intDigits.empty() && fracDigits.empty()) return 0;
    long exponent = 0;
    if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) {
      std::size_t j = i + 1;
      const bool negative = j < text.size() && text[j] == '-';
      if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
      if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
        for (; j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])); ++j) {
          exponent = std::min(exponent * 10 + (text[j] - '0'), 100000L);
        }
        if (negative) exponent = -exponent;
      }
    }
    clean +=
        (intDigits.empty() ? "0" : intDigits) + "." + fracDigits + "e" + std::to_string(exponent);
    double value = 0;
    const auto result = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    const auto firstDigit = intDigits.find_first_not_of('0');
    const long magnitude =
        firstDigit != std::string::npos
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

  std::streambuf* buf_;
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
    // 0: a row the load table added and the user left untouched; it loads nothing.
    load.LoadType = in.Index(0, 5, LocLoadLoadType, "a load type");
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
        text.append(d.Digits, static_cast<std::size_t>(e + 1));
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
      const MemberLoad& load = frame.MemberLoads[m][k];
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

void ReadFrameFile(std::istream& stream, FrameModel& frame) {
  FieldScanner in(stream);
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

void ReadEarlierFrameFile(std::istream& stream, FrameModel& frame) {
  FieldScanner in(stream);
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

void ReadAnyFrameFile(std::istream& in, FrameModel& frame) {
  std::streambuf* buf = in.rdbuf();
  if (buf != nullptr && buf->sgetc() == '"') {
    ReadEarlierFrameFile(in, frame);
  } else {
    ReadFrameFile(in, frame);
  }
}

}  // namespace kestrel
