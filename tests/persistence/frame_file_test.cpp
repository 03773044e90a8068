#include "persistence/frame_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "persistence/sample_frames.h"
#include "support/frame_tables.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

// Declared ahead of its definition because the number test uses it before the refusal tests, where
// its body stands.
std::string WithField(std::size_t line, std::size_t field, const std::string& text);

// Reads either layout, chosen by the first byte as the loader chooses.
void ReadText(std::string_view bytes, FrameModel& frame, bool cut = false) {
  if (IsEarlierLayout(bytes)) {
    ReadEarlierFrameFile(bytes, frame, cut);
  } else {
    ReadFrameFile(bytes, frame, cut);
  }
}

// The code and location of the failure reading bytes raises, or 0, 0.
std::pair<int, int> ReadFailure(const std::string& bytes) {
  // An error of another type is not caught here, so it fails the calling test instead of passing
  // for a refusal.
  FrameModel frame;
  try {
    ReadText(bytes, frame);
  } catch (const RunTimeError& e) {
    return {e.Code, e.Location};
  }
  return {0, 0};
}

// Zero before the point is left out, and float values show their widened digits: 0.1f gives
// .1000000014901161. The plain form holds while 16 digits suffice on either side of the point. So
// 1e15 and 1e-16 stay plain, while 1e16 and 1e-17 take the exponent, and 1.234e-15 takes it too
// because it would need 18 decimals.
TEST(FrameFileNumber, WritesSixteenDigitsInThePlainOrExponentForm) {
  const struct {
    double Value;
    const char* Text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {0.1f, ".1000000014901161"},
      {2.5, "2.5"},
      {29e6, "29000000"},
      {1e16, "1E+16"},
      {1e15, "1000000000000000"},
      {-0.5, "-.5"},
      {-0.25, "-.25"},
      {0.05, ".05"},
      {1.234e-15, "1.234E-15"},
      {303, "303"},
      {1.0f / 3.0f, ".3333333432674408"},
      {33.3f, "33.29999923706055"},
      {-7.25e-5f, "-7.249999907799065E-5"},
      {1e32f, "1.000000033181354E+32"},
      {FLT_MAX, "3.402823466385289E+38"},
      {1e-40f, "9.99994610111476E-41"},
      {123456789012345678.0, "1.234567890123457E+17"},
      {9999999999999999.5, "1E+16"},  // rounding carries into a 17th integer digit
      {0.001, ".001"},
      {1e-16, ".0000000000000001"},
      {1e-17, "1E-17"},
      // An exact tie at the 17th digit rounds up, not to even.
      {1000000000000000.5, "1000000000000001"},
  };
  for (const auto& c : cases) EXPECT_EQ(FrameFileNumber(c.Value), c.Text) << c.Value;
  // Infinity has no text in the file, so the writer raises; the reader in turn refuses "inf" with
  // ErrOverflow.
  EXPECT_THROW(FrameFileNumber(std::numeric_limits<double>::infinity()), RunTimeError);
}

// The comparison covers line ends too: Joined closes each record, the last one included, with CR
// LF.
TEST(FrameFileText, WritesTheSmallFrameToTheByte) {
  EXPECT_EQ(FrameFileText(SmallFrame()), Joined(SmallFileLines));
}

// Every field of both frames that the file carries, table by table.
void ExpectSameFrame(const FrameModel& a, const FrameModel& b) {
  // These are expectations, not assertions, so one run reports each difference and not just the
  // first.
  EXPECT_EQ(a.JointCount, b.JointCount);
  EXPECT_EQ(a.MemberCount, b.MemberCount);
  EXPECT_EQ(a.SupportedJointCount, b.SupportedJointCount);
  EXPECT_EQ(a.SupportRestraintCount, b.SupportRestraintCount);
  EXPECT_EQ(a.DofCount, b.DofCount);
  EXPECT_EQ(a.FreeDofCount, b.FreeDofCount);
  // Compared exactly: the values used here must come back from their 16-digit text as the same
  // double.
  EXPECT_EQ(a.ElasticModulus, b.ElasticModulus);
  EXPECT_TRUE(a.Project == b.Project);
  // Every table that describes the frame; the loads as far as each count goes.
  EXPECT_EQ(testing::TablesThatDiffer(a, b, TableRole::Description, true),
            std::vector<std::string>{});
  EXPECT_EQ(a.FileFormatNumber, b.FileFormatNumber);
  EXPECT_EQ(a.HeaderSpare, b.HeaderSpare);
  EXPECT_EQ(a.AuxRecordCount, b.AuxRecordCount);
  // Rows above the count are not compared, since the file carries no record for them.
  for (int r = 1; r <= static_cast<int>(a.AuxRecordCount); ++r) {
    EXPECT_TRUE(a.Aux[static_cast<std::size_t>(r)] == b.Aux[static_cast<std::size_t>(r)])
        << "aux " << r;
  }
}

// A frame that fills every field the file carries: texts at their longest
// (with commas, apostrophes and code-page-437 letters), values of every size,
// a member with seven loads, one with none, tags, spares and 20 auxiliary
// records.
FrameModel FullFrame() {
  FrameModel frame;
  // The counts come first because ResetFrameStorage sizes the tables by them, and the indexed
  // writes below need that room.
  frame.JointCount = 4;
  frame.MemberCount = 3;
  frame.DofCount = 12;
  ResetFrameStorage(frame);
  frame.SupportedJointCount = 2;
  frame.SupportRestraintCount = 5;
  frame.FreeDofCount = 7;
  // A double does not always survive 16 digits, but one third does: .3333333333333333 reads back
  // as the same value.
  frame.ElasticModulus = 1.0 / 3.0;
  // The lengths are 40, 40, 20, 20, 15, 51 and 20 characters. The comma that ends the first text
  // would split the field if it were written without quotes.
  frame.Project = {std::string(39, 'N') + ",",
                   "L'" + std::string(38, 'l'),
                   "\x84\x94\x81\x82\xa4\x86\x87" + std::string(13, 'c'),
                   std::string(20, 'd'),
                   std::string(15, '5'),
                   std::string(51, 'F'),
                   "Bent 7, line \"B\"" + std::string(4, 'x')};
  const float values[] = {0.1f,  -1e32f,    1e-30f, FLT_MAX,    1e-40f,
                          33.3f, -7.25e-5f, 1e32f,  12345.678f, 0};
  int next = 0;
  // Hands out the ten values in turn, starting again after the last. A joint takes five, so joint
  // 1 gets 0.1f to 1e-40f, joint 2 gets 33.3f to 0, and joint 3 starts over. Calls inside braces
  // run from left to right, so the frame is the same with any compiler.
  auto value = [&] { return values[next++ % 10]; };
  for (int j = 1; j <= 4; ++j) {
    frame.JointX[j] = value();
    frame.JointY[j] = value();
    const JointDofs dofs = DofsOf(j);
    for (int d : {dofs.X, dofs.Y, dofs.Rotation}) {
      // Picks 1, 4, 7 and 10 of the twelve, which is one in each joint's three.
      frame.DofRestrained[d] = (d % 3 == 1) ? 1.0f : 0.0f;
      frame.DofLoad[d] = value();
    }
  }
  for (int m = 1; m <= 3; ++m) {
    // The members form a chain, 1-2, 2-3, 3-4, with the lower joint first. The reader puts ends in
    // ascending order, so a member stored the other way round would not come back as it was.
    frame.MemberEnd1[m] = static_cast<float>(m);
    frame.MemberEnd2[m] = static_cast<float>(m + 1);
    // Member 1 has no pin, member 2 has one at its first end and member 3 at its second, so
    // swapped pin fields would show.
    frame.MemberPinned[m] = {m == 2 ? 1.0f : 0.0f, m == 3 ? 1.0f : 0.0f};
    frame.MemberInertia[m] = value();
    frame.MemberArea[m] = value();
    frame.MemberTag[m] = "tag " + std::to_string(m);
    frame.MemberSpare1[m] = value();
    // Gives -1, -2 and -3, so that the two spares cannot be taken for each other unnoticed.
    frame.MemberSpare2[m] = -static_cast<float>(m);
  }
  // Member 2 gets no count below, so its record is followed directly by that of member 3.
  frame.MemberLoadCount[1] = 7;
  for (std::size_t k = 1; k <= 7; ++k) {
    // The types run 2, 3, 4, 5, 1, 2, 3, so each of the five occurs.
    frame.MemberLoads[1][k] = {static_cast<float>(1 + k % 5), value(), value(), value()};
  }
  frame.MemberLoadCount[3] = 1;
  frame.MemberLoads[3][1] = {5, -2.5f, 0.25f, 0};
  // Lengths and directions follow from the joint positions and member ends, so this comes after
  // both are set.
  ComputeMemberGeometry(frame);
  frame.FileFormatNumber = 101;
  // The lowest value of a signed 16-bit integer; the refusal table below has 40000, above the
  // highest, as an overflow.
  frame.HeaderSpare = -32768;
  // The most the reader takes: a header announcing 21 is refused.
  frame.AuxRecordCount = 20;
  for (std::size_t r = 1; r <= 20; ++r) {
    // The empty second text checks that an empty field keeps its place, and the number in the
    // first text and last value shows a record read out of turn.
    frame.Aux[r] = {"t1 " + std::to_string(r), "", std::string(30, 'z'), value(), value(), value(),
                    static_cast<float>(r)};
  }
  return frame;
}

TEST(FrameFileText, ARoundTripKeepsEveryField) {
  FrameModel original = FullFrame();
  FrameModel loaded;
  // Old content that the file must overwrite: the firm name and an auxiliary count of 3 where the
  // file has 20.
  loaded.Project.FirmName = "something else";
  loaded.AuxRecordCount = 3;
  ReadText(FrameFileText(original), loaded);
  // The one double quote a text may not hold is written as an apostrophe.
  EXPECT_EQ(loaded.Project.FrameDesignation, "Bent 7, line 'B'xxxx");
  // The original takes over the changed text, so that the comparison below can be exact for the
  // rest.
  original.Project.FrameDesignation = loaded.Project.FrameDesignation;
  ExpectSameFrame(original, loaded);
  EXPECT_EQ(loaded.MemberLoadCount[2], 0);
  // Writing what was read gives the same bytes again, so loading and saving repeatedly does not
  // drift.
  EXPECT_EQ(FrameFileText(loaded), FrameFileText(original));
}

TEST(FrameFileText, ReadingResetsTheResultsAndDerivesTheGeometry) {
  FrameModel frame = SmallFrame();
  // Leftover results and a wrong length, copied into the frame that is read into, so that a read
  // which left them alone would be noticed.
  frame.JointDisplacement[4] = 7;
  frame.MemberEndForce[1][3] = 9;
  frame.MemberLength[1] = 0;
  FrameModel loaded = frame;
  ReadText(Joined(SmallFileLines), loaded);
  EXPECT_EQ(loaded.JointDisplacement[4], 0);
  EXPECT_EQ(loaded.MemberEndForce[1][3], 0);
  // Not in the file but worked out from the joints at 0, 0 and 12.5, 0, which also gives the
  // direction 1, 0.
  EXPECT_EQ(loaded.MemberLength[1], 12.5f);
  EXPECT_EQ(loaded.MemberDirCos[1], (DirectionCosines{1, 0}));
}

TEST(FrameFileText, ReadsRecordsEndedByLineFeedsAloneAndFieldsSpreadOverLines) {
  FrameModel crlf, lf, spread;
  ReadText(Joined(SmallFileLines), crlf);
  ReadText(Joined(SmallFileLines, "\n"), lf);
  std::string text = Joined(SmallFileLines, "\n");
  // The search goes on one character after the match, so the comma that closes a replacement can
  // open the next match: in ",0,0," both zeros are moved. A replaced zero has a blank after it and
  // is not found again, so the loop ends.
  for (std::size_t at = text.find(",0,"); at != std::string::npos; at = text.find(",0,", at + 1)) {
    text.replace(at, 3, ",\r\n  0 ,");
  }
  ReadText(text, spread);
  // The first result is held against the frame built by hand, and the other two against the first,
  // which ties all three to it.
  ExpectSameFrame(crlf, SmallFrame());
  ExpectSameFrame(lf, crlf);
  ExpectSameFrame(spread, crlf);
}

// JointX of joint 2 read from the given field text.
float JointXFromText(const std::string& field) {
  std::vector<std::string> lines = SmallFileLines;
  // Cuts the first four characters, "12.5", from the record of joint 2 and keeps the comma after
  // them.
  lines[3] = field + lines[3].substr(4);
  FrameModel frame;
  ReadText(Joined(lines), frame);
  return frame.JointX[2];
}

// Reading stops at the first character that cannot belong to the number: "12abc" gives 12, "1E"
// gives 1, and a field with no number in front, empty or quoted, gives 0. A tab between digits is
// passed over, so "1\t2" is 12. A value too small for the type becomes 0 and is no error, unlike
// one too large.
TEST(FrameFileText, ReadsNumberFieldsByTheirLeadingNumber) {
  const struct {
    const char* Field;
    float Value;
  } cases[] = {
      {"12.5", 12.5f},
      {"  +12.5", 12.5f},
      {"1.5D3", 1500},
      {"1.5e-1", 0.15f},
      {"-.25", -0.25f},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"1\t2", 12},
      {"1E", 1},
      {"1e-99999", 0},
      {"\"7\"", 0},
      {"3.402823466385289E+38", FLT_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(JointXFromText(c.Field), c.Value) << c.Field;
}

// Plain decimals take a shorter way to their value than other number texts:
// both must give the double the general conversion gives, seen here in the
// modulus, the one double-precision field.
TEST(FrameFileText, ReadsEveryNumberAsTheGeneralConversionDoes) {
  // Chosen around the limits of exact arithmetic in a double. Whole numbers are exact up to
  // 9007199254740992, and 9007199254740993 can no longer be held. The largest power of ten held
  // exactly is 1E+22, so -7e-22 lies at that edge while 4e23 and 5E-23 lie beyond it. Others try
  // long digit strings, leading zeros, a bare point and long exponents.
  std::vector<std::string> texts = {
      "0",
      "-0",
      "7",
      "-12.5",
      ".1000000014901161",
      "9007199254740992",
      "9007199254740993",
      "90071992547409921",
      "1.",
      "-.5",
      "0.0000000000000000000001",
      "1.0000000000000000000001",
      "123456789012345678901234567890",
      "1E+16",
      "2.5e-3",
      "00012.50",
      "1.491000037640333E-2",
      "2.5E+3",
      "-7e-22",
      "1.5D3",
      "123456789012345E+7",
      "9007199254740993E0",
      "4e23",
      "5E-23",
      "1E+0005",
  };
  // The seed is fixed, so each run tries the same texts and a failure can be repeated.
  std::mt19937_64 random(15);
  for (int i = 0; i < 2000; ++i) {
    // Values of every size as the writer prints them, and digit strings of any length.
    double value = 0;
    // Random bits are taken as a double and drawn again until the size lies between 1e-30 and
    // 1e38. Roughly one pattern in nine passes, which also leaves out infinities, NaN and zero.
    do {
      const std::uint64_t bits = random();
      std::memcpy(&value, &bits, sizeof value);
    } while (!std::isfinite(value) || std::fabs(value) > 1e38 || std::fabs(value) < 1e-30);
    texts.push_back(FrameFileNumber(value));
    std::string digits = std::to_string(random() % 1000000);
    digits += '.';
    digits += std::to_string(random());
    digits += std::to_string(random() % 1000);
    // Cuts the string at a random length of at least one character. From "123.456" that may leave
    // "123", "123." or the whole, so numbers without a point or ending in one occur as well.
    texts.push_back(digits.substr(0, 1 + random() % digits.size()));
  }
  for (const std::string& text : texts) {
    FrameModel frame;
    // Field 8 of record 1 is the modulus. A single-precision field would round away the last
    // digits, and with them the differences looked for.
    ReadText(WithField(1, 8, text), frame);
    std::string standard = text;  // D for the exponent, as in Fortran, is E to strtod
    std::replace_if(
        standard.begin(), standard.end(), [](char c) { return c == 'D' || c == 'd'; }, 'e');
    // Equality is exact, with no tolerance, but 0 and -0 compare equal, so the sign of a zero is
    // not checked.
    EXPECT_EQ(frame.ElasticModulus, std::strtod(standard.c_str(), nullptr)) << text;
  }
}

TEST(FrameFileText, ReadsNonZeroFlagsAsOne) {
  std::vector<std::string> lines = SmallFileLines;
  // The flags of joint 2 are fields 2 to 4 and belong to numbers 4, 5 and 6: .5 and -2 both become
  // 1, and 0 stays 0.
  lines[3] = "12.5,0,.5,-2,0,10,0,-2.5,\"\",\"\",0,0,0,0,0";
  // The pins are the two fields after the load count. Even 1E-20 counts as set, so the flag is
  // tested against zero and not rounded.
  lines[4] = "1,2,\"\",20,400,0,0,1,1E-20,3,\"\",\"\",0,0,0,0,0";
  FrameModel frame;
  ReadText(Joined(lines), frame);
  EXPECT_EQ(frame.DofRestrained[4], 1);
  EXPECT_EQ(frame.DofRestrained[5], 1);
  EXPECT_EQ(frame.DofRestrained[6], 0);
  EXPECT_EQ(frame.MemberPinned[1], (EndPair{1, 1}));
}

// The earlier layout opens with a quoted text, where the current one opens with a number. It has
// no place for the date, the firm, the header spare or auxiliary records, so what the frame held
// of these before must still be there afterwards.
TEST(FrameFileText, ReadsTheEarlierLayout) {
  // Designation and four project texts; counts; three joints; member 1 with
  // two loads (its next value is a load type), member 2 with none (its next
  // value is the end-1 joint of member 3), member 3 with one load; inertia
  // before area. Lines are broken anywhere.
  const std::string text =
      "\"OLD FRAME\",\"Shed\",\"Yard\",\"S-1\",\"AB\"\r\n"
      "3,3,2,4,30000000,9,5\r\n"
      "0,0,1,1,0,0,0,0\r\n"
      "10,0,0,0,0,5,-5,0\n"
      "10,8,0,1,1,0,0,1.5\r\n"
      "1,2,100,10,2,0,1\r\n"
      "1,-3,2,0\r\n4,-.5,0,10\r\n"
      "2,3,200,20,0,1,0\r\n"
      "1,3,300,30,1,0,0,5,7,0,0\r\n";
  FrameModel frame;
  frame.Project.ProjectDate = "kept date";
  frame.Project.FirmName = "kept firm";
  frame.FileFormatNumber = 99;
  frame.HeaderSpare = 12;
  frame.AuxRecordCount = 1;
  frame.Aux[1].AuxText1 = "kept aux";
  ReadText(text, frame);

  EXPECT_EQ(frame.Project.FrameDesignation, "OLD FRAME");
  EXPECT_EQ(frame.Project.ProjectName, "Shed");
  EXPECT_EQ(frame.Project.ProjectLocation, "Yard");
  EXPECT_EQ(frame.Project.ProjectCode, "S-1");
  EXPECT_EQ(frame.Project.DesignerName, "AB");
  EXPECT_EQ(frame.Project.ProjectDate, "kept date");
  EXPECT_EQ(frame.Project.FirmName, "kept firm");
  EXPECT_EQ(frame.FileFormatNumber, 99);
  EXPECT_EQ(frame.HeaderSpare, 12);
  EXPECT_EQ(frame.AuxRecordCount, 1);
  EXPECT_EQ(frame.Aux[1].AuxText1, "kept aux");

  EXPECT_EQ(frame.MemberCount, 3);
  EXPECT_EQ(frame.JointCount, 3);
  EXPECT_EQ(frame.SupportedJointCount, 2);
  EXPECT_EQ(frame.SupportRestraintCount, 4);
  EXPECT_EQ(frame.ElasticModulus, 3e7);
  EXPECT_EQ(frame.DofCount, 9);
  EXPECT_EQ(frame.FreeDofCount, 5);
  EXPECT_EQ(frame.JointX[3], 10);
  EXPECT_EQ(frame.JointY[3], 8);
  EXPECT_EQ(frame.DofRestrained[8], 1);
  EXPECT_EQ(frame.DofLoad[5], -5);
  EXPECT_EQ(frame.DofLoad[9], 1.5f);

  // The current layout has these two the other way round, area before inertia; reading one in the
  // order of the other would swap 100 and 10.
  EXPECT_EQ(frame.MemberInertia[1], 100);
  EXPECT_EQ(frame.MemberArea[1], 10);
  EXPECT_EQ(frame.MemberLoadCount[1], 2);
  EXPECT_EQ(frame.MemberPinned[1], (EndPair{0, 1}));
  // The loads follow directly on their member's pins, two of them here because the count before
  // the pins is 2.
  EXPECT_EQ(frame.MemberLoads[1][1], (MemberLoad{1, -3, 2, 0}));
  EXPECT_EQ(frame.MemberLoads[1][2], (MemberLoad{4, -0.5f, 0, 10}));
  // Right only if member 1 used up exactly its two loads, since nothing but the count marks where
  // the next member starts.
  EXPECT_EQ(frame.MemberEnd1[2], 2);
  EXPECT_EQ(frame.MemberLoadCount[2], 0);
  EXPECT_EQ(frame.MemberPinned[2], (EndPair{1, 0}));
  EXPECT_EQ(frame.MemberEnd1[3], 1);
  EXPECT_EQ(frame.MemberEnd2[3], 3);
  EXPECT_EQ(frame.MemberInertia[3], 300);
  EXPECT_EQ(frame.MemberLoads[3][1], (MemberLoad{5, 7, 0, 0}));
  EXPECT_EQ(frame.MemberTag[1], "");
  // Member 2 runs from joint 2 at 10, 0 to joint 3 at 10, 8, hence length 8 and direction 0, 1.
  EXPECT_EQ(frame.MemberLength[2], 8);
  EXPECT_EQ(frame.MemberDirCos[2], (DirectionCosines{0, 1}));
}

TEST(FrameFileText, AMemberOfZeroLengthHasNoDirection) {
  std::vector<std::string> lines = SmallFileLines;
  // Moves joint 2 to 0, 0, where joint 1 is.
  lines[3] = "0,0,0,1,0,10,0,-2.5,\"\",\"\",0,0,0,0,0";
  FrameModel frame = SmallFrame();
  // A direction left from before, so that the zeros below show it was replaced. Dividing by the
  // length of 0 would give NaN, which equals nothing.
  frame.MemberDirCos[1] = {0.6f, 0.8f};
  ReadText(Joined(lines), frame);
  EXPECT_EQ(frame.MemberLength[1], 0);
  EXPECT_EQ(frame.MemberDirCos[1], (DirectionCosines{0, 0}));
}

// The small file with one field of one record replaced.
std::string WithField(std::size_t line, std::size_t field, const std::string& text) {
  std::vector<std::string> lines = SmallFileLines;
  std::vector<std::string> fields;
  std::stringstream in(lines[line]);
  // Splits at each comma, quoted or not, which works because no text in the small file holds one.
  // An empty last field would be lost, but the records end in 0.
  for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
  // Raises for a field number the record does not have, so a wrong index in a test cannot pass
  // unnoticed.
  fields.at(field) = text;
  std::string joined;
  for (std::size_t i = 0; i < fields.size(); ++i) joined += (i ? "," : "") + fields[i];
  lines[line] = joined;
  return Joined(lines);
}

TEST(FrameFileText, RefusesFilesThatDoNotFitTheModel) {
  const std::string small = Joined(SmallFileLines);
  const struct {
    const char* Name;
    std::string Text;
    int Code;
    int Location;
  } cases[] = {
      {"header only", Joined({SmallFileLines[0]}), ErrInputPastEnd, LocLoadEnded},
      {"cut in a load record", small.substr(0, small.find("2,-1.5,0,") + 5), ErrInputPastEnd,
       LocLoadEnded},
      {"more joints than held", WithField(0, 5, "3"), ErrInvalidArgument, LocLoadDofCount},
      {"more joints than held, DofCount to match",
       [] {
         std::vector<std::string> lines(SmallFileLines.begin(), SmallFileLines.begin() + 4);
         lines[0].replace(lines[0].find(",1,2,"), 5, ",0,3,");
         lines[1].replace(lines[1].find(",6,"), 3, ",9,");
         return Joined(lines);
       }(),
       ErrInputPastEnd, LocLoadEnded},
      {"one joint", WithField(0, 5, "1"), ErrInvalidArgument, LocLoadJointCount},
      {"32001 joints", WithField(0, 5, "32001"), ErrInvalidArgument, LocLoadJointCount},
      {"2.5 joints", WithField(0, 5, "2.5"), ErrInvalidArgument, LocLoadJointCount},
      {"-1 members", WithField(0, 4, "-1"), ErrInvalidArgument, LocLoadMemberCount},
      {"32001 members", WithField(0, 4, "32001"), ErrInvalidArgument, LocLoadMemberCount},
      {"21 auxiliary records", WithField(0, 6, "21"), ErrInvalidArgument, LocLoadAuxCount},
      {"DofCount 7", WithField(1, 9, "7"), ErrInvalidArgument, LocLoadDofCount},
      {"11 loads", WithField(4, 7, "11"), ErrInvalidArgument, LocLoadLoadCount},
      {"-1 loads", WithField(4, 7, "-1"), ErrInvalidArgument, LocLoadLoadCount},
      {"1.5 loads", WithField(4, 7, "1.5"), ErrInvalidArgument, LocLoadLoadCount},
      {"member end -1", WithField(4, 0, "-1"), ErrInvalidArgument, LocLoadMemberEnd},
      {"member end 3", WithField(4, 1, "3"), ErrInvalidArgument, LocLoadMemberEnd},
      {"member end 1E+30", WithField(4, 1, "1E+30"), ErrInvalidArgument, LocLoadMemberEnd},
      {"load type -1", WithField(5, 0, "-1"), ErrInvalidArgument, LocLoadLoadType},
      {"load type 6", WithField(5, 0, "6"), ErrInvalidArgument, LocLoadLoadType},
      {"inf", WithField(3, 0, "inf"), ErrOverflow, LocLoadNumber},
      {"-NaN", WithField(3, 0, "-NaN"), ErrOverflow, LocLoadNumber},
      {"1E+39", WithField(3, 0, "1E+39"), ErrOverflow, LocLoadNumber},
      {"-3.5E+38", WithField(5, 1, "-3.5E+38"), ErrOverflow, LocLoadNumber},
      {"modulus 1D+400", WithField(1, 8, "1D+400"), ErrOverflow, LocLoadNumber},
      {"aux value 1e39", WithField(6, 6, "1e39"), ErrOverflow, LocLoadNumber},
      {"HeaderSpare 40000", WithField(0, 3, "40000"), ErrOverflow, LocLoadInteger},
      {"open quote", small.substr(0, small.find("\"Main") + 3), ErrInputPastEnd, LocLoadOpenQuote},
      {"long text", WithField(1, 0, "\"" + std::string(256, 'x') + "\""), ErrInvalidArgument,
       LocLoadLongField},
      {"long number", WithField(3, 0, std::string(256, '1')), ErrInvalidArgument, LocLoadLongField},
      {"earlier layout cut short", "\"A\",\"B\",\"C\",\"D\",\"E\"\r\n1,2,1,0,1,6,6\r\n",
       ErrInputPastEnd, LocLoadEnded},
      {"earlier layout, member end 5",
       "\"A\",\"B\",\"C\",\"D\",\"E\",1,2,1,0,1,6,6,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,5,1,1,1,0,0,"
       "0\r\n",
       ErrInvalidArgument, LocLoadMemberEnd},
      {"empty", "", ErrInputPastEnd, LocLoadEnded},
  };
  for (const auto& c : cases) {
    const auto [code, location] = ReadFailure(c.Text);
    EXPECT_EQ(code, c.Code) << c.Name;
    EXPECT_EQ(location, c.Location) << c.Name;
  }
  // A file cut after any field of any record, or after the comma or line end
  // that follows it, ends before all its values were read: each record is read
  // to its last field, the fillers that end it among them.
  const std::string earlier =
      "\"A\",\"B\",\"C\",\"D\",\"E\",1,2,2,4,29000000,6,2,0,0,1,1,1,0,0,0,12.5,0,0,1,0,10,0,-2.5,"
      "1,2,400,20,1,0,0,2,-1.5,0,12.5\r\n";
  for (const std::string& whole : {small, earlier}) {
    ASSERT_EQ(ReadFailure(whole), std::make_pair(0, 0));
    int cuts = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < whole.size(); ++i) {
      if (whole[i] == '"') quoted = !quoted;
      if (quoted || (whole[i] != ',' && whole[i] != '\r')) continue;
      for (const std::size_t end : {i, i + (whole[i] == '\r' ? 2 : 1)}) {
        if (whole.find_first_not_of("\r\n", end) == std::string::npos) continue;  // all values
        EXPECT_EQ(ReadFailure(whole.substr(0, end)), std::make_pair(ErrInputPastEnd, LocLoadEnded))
            << "cut after " << whole.substr(0, end);
        ++cuts;
      }
    }
    EXPECT_EQ(cuts, 2 * (std::count(whole.begin(), whole.end(), ',') +
                         std::count(whole.begin(), whole.end(), '\r')) -
                        2);
  }
  // Ten loads, all the storage holds, still read.
  std::vector<std::string> lines = SmallFileLines;
  lines[4] = "1,2,\"\",20,400,0,0,10,0,0,\"\",\"\",0,0,0,0,0";
  lines.insert(lines.begin() + 5, 9, SmallFileLines[5]);
  FrameModel frame;
  ReadText(Joined(lines), frame);
  EXPECT_EQ(frame.MemberLoads[1][10], (MemberLoad{2, -1.5f, 0, 12.5f}));
  EXPECT_EQ(frame.Aux[1].AuxText1, "a");
}

// A frame whose member carries more loads than its slots (only a model file
// gives it them) has no frame file; ten loads do.
TEST(FrameFileText, RefusesAMemberWithMoreLoadsThanItsSlots) {
  FrameModel frame = SmallFrame();
  std::vector<MemberLoad> loads(MemberLoadSlots, MemberLoad{PointLoad, -1, 2, 0});
  SetMemberLoads(frame, 1, loads);
  EXPECT_NO_THROW(FrameFileText(frame));
  loads.push_back(MemberLoad{UniformLoad, -2, 0, 4});
  SetMemberLoads(frame, 1, loads);
  try {
    FrameFileText(frame);
    ADD_FAILURE() << "written";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Code, ErrInvalidArgument);
    EXPECT_EQ(e.Location, LocSaveTooManyLoads);
    EXPECT_EQ(e.Detail, "member 1 carries 11 loads; a frame file holds at most 10 on a member");
  }
}

// Bytes that are only the first FrameFileLimit of a longer file: a frame whose
// values end within them reads as from the whole file; one whose values, or
// the blanks before them, reach their end may go on past it and is refused.
TEST(FrameFileText, TheFirstBytesOfALargerFileHoldTheWholeFrameOrAreRefused) {
  const std::string small = Joined(SmallFileLines);
  FrameModel frame;
  ReadText(small + "anything after the last value", frame, true);
  ExpectSameFrame(frame, SmallFrame());
  const std::string endsInLastValue = small.substr(0, small.size() - 2);  // no CR LF
  const std::string cases[] = {
      endsInLastValue,                                   // a number that may go on
      small.substr(0, small.find("\"c\"") + 2),          // inside a quoted text
      small.substr(0, small.find("12.5,0,0,1")) + "  ",  // blanks before a field
      "\"A\",\"B\",\"C\"",                               // the earlier layout
  };
  for (const std::string& text : cases) {
    FrameModel cut;
    try {
      ReadText(text, cut, true);
      ADD_FAILURE() << "read: " << text;
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.Code, ErrInvalidArgument) << text;
      EXPECT_EQ(e.Location, LocLoadTooLarge) << text;
    }
  }
  // The same bytes as a whole file: the last value ends with the file.
  FrameModel whole;
  ReadText(endsInLastValue, whole);
  ExpectSameFrame(whole, SmallFrame());
}

TEST(FrameFileText, ReadsTheZerosOfAFrameNotYetFilledIn) {
  FrameModel frame;
  // Type 0 is accepted although the five load types start at 1.
  ReadText(WithField(5, 0, "0"), frame);  // a load row added and left untouched
  EXPECT_EQ(frame.MemberLoads[1][1], (MemberLoad{0, -1.5f, 0, 12.5f}));
  // The same frame is read into again, so each read must stand by itself whatever the one before
  // left.
  ReadText(WithField(4, 0, "0"), frame);  // a member end not yet given
  EXPECT_EQ(frame.MemberEnd1[1], 0);
  // An end numbered 0 does not stop the geometry: the length is still 12.5, the distance of joint
  // 2 from 0, 0.
  EXPECT_EQ(frame.MemberLength[1], 12.5f);
  // A new frame left before any size was typed: no joints, no members.
  std::vector<std::string> lines(SmallFileLines.begin(), SmallFileLines.begin() + 2);
  // Sets members, joints and auxiliary records to 0. Zero joints are accepted, though a single
  // joint is refused.
  lines[0].replace(lines[0].find(",1,2,1,"), 7, ",0,0,0,");
  lines[1].replace(lines[1].find(",6,2,"), 5, ",0,0,");
  ReadText(Joined(lines), frame);
  EXPECT_EQ(frame.JointCount, 0);
  // The tables shrink with the count, though the frame held two joints from the read before.
  EXPECT_EQ(frame.JointX.Count(), 0u);
  EXPECT_EQ(FrameFileText(frame), Joined(lines));
}

// A load record takes 0 (a row left untouched) and the number of every kind
// that frame files take, and writes it back as it was; any other number is
// refused, a kind of the table that frame files do not take included.
TEST(FrameFileText, ReadsTheLoadTypesOfTheKindsFrameFilesTake) {
  const int beyond = static_cast<int>(LoadKinds().size()) + 1;
  for (int type = -1; type <= beyond; ++type) {
    SCOPED_TRACE(type);
    const std::string text = WithField(5, 0, std::to_string(type));
    const LoadKindInfo* kind = FindLoadKind(static_cast<long>(type));
    if (type == 0 || (kind != nullptr && kind->InFrameFiles)) {
      FrameModel frame;
      ReadText(text, frame);
      EXPECT_EQ(frame.MemberLoads[1][1].LoadType, type);
      EXPECT_EQ(FrameFileText(frame), text);
    } else {
      EXPECT_EQ(ReadFailure(text), std::make_pair(ErrInvalidArgument, LocLoadLoadType));
    }
  }
}

// The reader swaps the ends and the pins with them. The file has ends 2, 1 and pins 1, 0, so the
// pin sits at joint 2, and after the swap joint 2 is the second end with pins 0, 1. The loads keep
// their values. Both layouts must do the same.
TEST(FrameFileText, AMemberStoredFromItsHigherJointIsReadInAscendingOrder) {
  std::vector<std::string> lines = SmallFileLines;
  lines[4] = "2,1,\"\",20,400,0,0,1,1,0,\"\",\"\",0,0,0,0,0";
  const std::string earlier =
      "\"A\",\"B\",\"C\",\"D\",\"E\",1,2,2,4,29000000,6,2,"
      "0,0,1,1,1,0,0,0,12.5,0,0,1,0,10,0,-2.5,"
      "2,1,400,20,1,1,0,2,-1.5,0,12.5\r\n";
  for (const std::string& text : {Joined(lines), earlier}) {
    FrameModel frame;
    ReadText(text, frame);
    EXPECT_EQ(frame.MemberEnd1[1], 1);
    EXPECT_EQ(frame.MemberEnd2[1], 2);
    EXPECT_EQ(frame.MemberPinned[1], (EndPair{0, 1}));  // the pin stays at joint 2
    EXPECT_EQ(frame.MemberLoads[1][1], (MemberLoad{2, -1.5f, 0, 12.5f}));
    // Points from joint 1 to joint 2; in the stored order it would be -1, 0.
    EXPECT_EQ(frame.MemberDirCos[1], (DirectionCosines{1, 0}));
  }
}

TEST(FrameFileText, TheFuzzerSeedsAreValidFilesOfBothLayouts) {
  for (const char* name : {"current_small.frm", "current_lf.frm", "earlier.frm"}) {
    const std::string bytes =
        testing::FileContents(std::string(KESTREL_SOURCE_DIR) + "/fuzz/corpus/" + name);
    ASSERT_FALSE(bytes.empty()) << name;
    FrameModel frame;
    EXPECT_NO_THROW(ReadText(bytes, frame)) << name;
    EXPECT_EQ(frame.JointCount, std::string(name) == "current_small.frm" ? 2 : 3) << name;
  }
}

}  // namespace
}  // namespace kestrel
