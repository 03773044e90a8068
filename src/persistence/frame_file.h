// The frame file: its number text, the writer of the current layout and the
// readers of both layouts. No screen, no keys and no file names here: the
// commands and the command line open the files (disk/frame_disk.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/frame_model.h"

namespace kestrel {

// Loading a frame file (08xx).
constexpr int LocLoadOpen = 801;         // the file cannot be opened for reading
constexpr int LocLoadNotAFile = 802;     // a directory, device or pipe
constexpr int LocLoadEmpty = 803;        // the file holds no byte
constexpr int LocLoadEnded = 804;        // the file ends before all values were read
constexpr int LocLoadOpenQuote = 805;    // a text's closing quote is missing
constexpr int LocLoadLongField = 806;    // a field longer than any the program writes
constexpr int LocLoadNumber = 807;       // not finite, or beyond single precision
constexpr int LocLoadInteger = 808;      // beyond a 16-bit integer
constexpr int LocLoadMemberCount = 809;  // counts below their minimum, too large or not whole
constexpr int LocLoadJointCount = 810;
constexpr int LocLoadAuxCount = 811;
constexpr int LocLoadDofCount = 812;  // other than 3 x JointCount
constexpr int LocLoadLoadCount = 813;
constexpr int LocLoadMemberEnd = 814;  // not 0 or a joint 1..JointCount
constexpr int LocLoadLoadType = 815;   // not 0 or a kind frame files take (1..5)
constexpr int LocLoadTooLarge = 816;   // the values run on past FrameFileLimit bytes

// Saving a frame file (09xx).
constexpr int LocSaveNotFinite = 901;     // a value in memory that no number text can hold
constexpr int LocSaveInconsistent = 902;  // tables smaller than the counts say
constexpr int LocSaveWrite = 903;         // creating, writing or replacing the file
constexpr int LocSaveTooManyLoads = 904;  // a member with more loads than its slots hold

// Longest text or number field the readers take. The program writes at most 51
// characters into a text; a longer field is a damaged file, and the bound keeps
// a hostile file from filling memory.
constexpr std::size_t FileFieldLimit = 255;

// Most bytes of a frame file the readers hold in memory. The largest frame the
// model takes (32000 joints, 32000 members with ten loads each, every number at
// its longest and every tag at FileFieldLimit) writes under 45 MB; a file whose
// values run on past this is refused, so that a huge or hostile file never
// takes more memory than this.
constexpr std::size_t FrameFileLimit = std::size_t{64} << 20;

// The text of a number in a frame file: 16 significant digits of the exact
// value, rounded half up, trailing zeros dropped, no blanks; plain digits while
// the integer part and the fraction have at most 16 digits each (no 0 before
// the point: .5, -.25), otherwise d.dddE+x / d.dddE-x. Zero is "0". A float is
// passed as its exact double. Raises error 6 for a value that is not finite.
std::string FrameFileNumber(double value);

// The whole file of the current layout for the frame: CR LF records, texts in
// double quotes, fillers and the auxiliary records. A double quote inside a
// text (which no screen lets in) is written as an apostrophe, since the file has
// no way to hold it. A member with more loads than its MemberLoadSlots (which
// only a model file gives it) raises error 5: the file cannot hold them.
std::string FrameFileText(const FrameModel& frame);

// Read the current layout (first field 101: ReadFrameFile) or the earlier layout
// (first byte a double quote: ReadEarlierFrameFile) from the bytes of a file, read
// whole by the caller, into frame, field after field, whatever the line breaks; records
// may end in CR LF or LF alone. ResetFrameStorage runs once the counts are read;
// a member stored from its higher joint has its ends, and their pinned flags,
// put in ascending order (its loads unchanged, measured from the lower joint),
// as the member screen leaves a member; then its geometry is derived. Values the layout does not
// hold keep what frame had (the earlier layout keeps ProjectDate, FirmName,
// FileFormatNumber, HeaderSpare and the auxiliary records).
// Raises a RunTimeError on the first fault: the file ends early (62), a number is
// not finite or beyond single precision (6), a count, a member end or a load
// type out of bounds (5), or storage cannot be had (7). Frame is then partly
// read: callers read into a copy (LoadFrameFile).
// Bounds: JointCount 0 or 2..32000, MemberCount 0..32000 and AuxRecordCount
// 0..20, whole; DofCount = 3 x JointCount; MemberLoadCount 0..10, whole; member
// ends 0..JointCount and load types 0..5 as their nearest whole numbers. The
// zeros are what the dialogue leaves in a frame not yet filled in (a new frame
// left before any size was typed, a member whose ends were not entered, a load
// row added and left untouched), so every frame the program saves reads back;
// the calculation refuses a member end 0 as an incomplete frame, and a load of
// type 0 carries nothing. A non-zero restraint or pinned flag is read as 1.
// The caller holds at most FrameFileLimit bytes of a file; cut says that bytes
// are only the first FrameFileLimit of a longer file: a file whose last value lies
// beyond them raises error 5 (LocLoadTooLarge), one whose values end within them
// reads as a whole file does (anything after the last value is ignored).
void ReadFrameFile(std::string_view bytes, FrameModel& frame, bool cut = false);
void ReadEarlierFrameFile(std::string_view bytes, FrameModel& frame, bool cut = false);

// True when the bytes of a file hold the earlier layout: the first is a double
// quote.
bool IsEarlierLayout(std::string_view bytes);

}  // namespace kestrel
