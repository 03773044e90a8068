/*
 * Sizes a frame's tables, fills in the values derived from them, and answers questions about them
 * for other code. Work on whole tables runs through ForEachTable, so sizing, checking, byte
 * counting and digesting follow the same list. Float counts become item numbers through ItemTotal,
 * directly or by way of its wrappers. SizeFrame comes first; member geometry can be computed once
 * joint coordinates and member ends are in, and self weight needs the resulting MemberLength.
 */
#include "model/frame_model.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <type_traits>
#include <utility>

#include "core/allocation.h"
#include "core/errors.h"

namespace kestrel {
namespace {

// A count below -0.5 (its nearest whole number negative) names no number of items.
bool NamesItems(float count) { return !(count < -0.5f); }

std::size_t ItemsFor(const FrameCounts& counts, TableKind kind) {
  switch (kind) {
    case TableKind::Joint:
      return static_cast<std::size_t>(ItemTotal(counts.JointCount));
    case TableKind::Dof:
      return static_cast<std::size_t>(ItemTotal(counts.DofCount));
    case TableKind::Member:
      break;
  }
  return static_cast<std::size_t>(ItemTotal(counts.MemberCount));
}

// Multiplies and folds down each word, so that a change anywhere in the
// frame reaches every bit of the digest.
class Digest {
 public:
  // Each step is reversible for a given word (the multiplier is odd), so two runs that differ in a
  // single word cannot meet again while the later words agree. The shift brings the high half
  // down, because multiplication only carries changes upwards.
  void Add(std::uint64_t word) {
    state_ = (state_ ^ word) * 0x9E3779B97F4A7C15ULL;
    state_ ^= state_ >> 32;
  }
  // Adding zero turns -0 into +0 before the bits are taken; otherwise two equal numbers would give
  // different digests.
  void Add(float value) { Add(std::uint64_t{std::bit_cast<std::uint32_t>(value + 0.0f)}); }
  void Add(double value) { Add(std::bit_cast<std::uint64_t>(value + 0.0)); }
  void Add(bool value) { Add(std::uint64_t{value}); }
  void Add(const EndPair& pair) {
    Add(pair.End1);
    Add(pair.End2);
  }
  void Add(const DirectionCosines& cosines) {
    Add(cosines.Cos);
    Add(cosines.Sin);
  }
  void Add(const MemberLoad& load) {
    Add(load.LoadType);
    Add(load.LoadWeight);
    Add(load.LoadStart);
    Add(load.LoadLength);
  }
  // The size goes in first to mark where a text ends: without it "ab" then "c" would feed the same
  // words as "a" then "bc".
  void Add(const std::string& text) {
    Add(std::uint64_t{text.size()});
    for (char c : text) Add(std::uint64_t{static_cast<unsigned char>(c)});
  }
  template <class T, std::size_t N>
  void Add(const std::array<T, N>& values) {
    for (const T& value : values) Add(value);
  }
  template <class T>
  void Add(const std::vector<T>& values) {
    Add(std::uint64_t{values.size()});
    for (const T& value : values) Add(value);
  }
  template <class T>
  void Add(const OneBased<T>& table) {
    Add(std::uint64_t{table.Count()});
    for (std::size_t i = 1; i <= table.Count(); ++i) Add(table[i]);
  }
  std::uint64_t Value() const { return state_; }

 private:
  std::uint64_t state_ = 0xCBF29CE484222325ULL;
};

}  // namespace

std::optional<MemberLoad> SelfWeightOf(const FrameModel& frame, int member) {
  // The cast on the first factor makes the whole product double, so an intermediate result beyond
  // float range does not overflow before the test below.
  const double weight = static_cast<double>(frame.SelfWeightFactor) *
                        frame.MemberUnitWeight[member] * frame.MemberArea[member];
  if (weight == 0) return std::nullopt;
  // Beyond single precision it is infinite, for the calculation to refuse.
  const float stored = std::fabs(weight) <= FLT_MAX ? static_cast<float>(-weight)
                       : weight > 0                 ? -HUGE_VALF
                                                    : HUGE_VALF;
  // The load starts at 0 and runs for the stored MemberLength, so the geometry must be up to date
  // before this is called.
  return MemberLoad{static_cast<float>(UniformY), stored, 0, frame.MemberLength[member]};
}

bool JointIsSupported(const FrameModel& frame, int joint) {
  const JointDofs d = DofsOf(joint);
  // Joint 2, for instance, is looked up at degrees of freedom 4, 5 and 6.
  for (const int dof : {d.X, d.Y, d.Rotation}) {
    if (frame.DofRestrained[dof] != 0 || frame.DofSpring[dof] != 0) return true;
  }
  const DirectionCosines& inclined = frame.JointSupportDirection[joint];
  return inclined.Cos != 0 || inclined.Sin != 0;
}

std::uint64_t CalculationDigest(const FrameModel& frame) {
  Digest digest;
  for (float count :
       {frame.JointCount, frame.MemberCount, frame.SupportedJointCount, frame.SupportRestraintCount,
        frame.DofCount, frame.FreeDofCount, frame.RestrainedJointCount, frame.SelfWeightFactor}) {
    digest.Add(count);
  }
  digest.Add(frame.ElasticModulus);
  digest.Add(frame.HasFrame);
  digest.Add(frame.MemberDispForce);
  ForEachTable([&](auto table, const TableInfo&) { digest.Add(frame.*table); });
  return digest.Value();
}

int ItemsOfKind(const FrameModel& frame, TableKind kind) {
  switch (kind) {
    case TableKind::Joint:
      return JointTotal(frame);
    case TableKind::Dof:
      // The larger of the two wins: 4 joints with a DofCount of 10 still need 12 items, since code
      // indexes through DofsOf.
      return std::max(DofTotal(frame), DofsOf(JointTotal(frame)).Rotation);
    case TableKind::Member:
      break;
  }
  return MemberTotal(frame);
}

bool StorageFitsCounts(const FrameModel& frame) {
  // Tested before the sizes because ItemTotal turns a negative count into 0, which any table would
  // satisfy.
  if (!NamesItems(frame.JointCount) || !NamesItems(frame.MemberCount) ||
      !NamesItems(frame.DofCount)) {
    return false;
  }
  bool fits = true;
  ForEachTable([&](auto table, const TableInfo& info) {
    fits =
        fits && (frame.*table).Count() >= static_cast<std::size_t>(ItemsOfKind(frame, info.Kind));
  });
  return fits;
}

long long FrameStorageBytes(const FrameCounts& counts) {
  long long bytes = 0;
  ForEachTable([&](auto table, const TableInfo& info) {
    // The null pointer is never followed: it appears only inside decltype, to name the table's
    // type.
    const FrameModel* none = nullptr;
    using Table = std::remove_cvref_t<decltype(none->*table)>;
    bytes += static_cast<long long>(Table::ItemBytes * (ItemsFor(counts, info.Kind) + 1));
  });
  return bytes;
}

// The degree of freedom tables are sized from DofCount alone, so a caller must pass at least three
// per joint for StorageFitsCounts to hold afterwards.
void SizeFrame(FrameModel& frame, const FrameCounts& counts) {
  // A count this large would be cut by ItemTotal: no table of it can be had.
  for (float count : {counts.JointCount, counts.MemberCount, counts.DofCount}) {
    if (count >= static_cast<float>(MaxTableItems)) RaiseError(ErrOutOfMemory, LocFrameStorage);
  }
  FrameModel fresh;
  AllocateOrRaise(LocFrameStorage, [&] {
    ForEachTable([&](auto table, const TableInfo& info) {
      (fresh.*table).Reset(ItemsFor(counts, info.Kind));
    });
  });
  // Reached only when every allocation has succeeded; until here the old tables and counts are
  // untouched, and both sets of storage exist at once.
  ForEachTable([&](auto table, const TableInfo&) { frame.*table = std::move(fresh.*table); });
  frame.JointCount = counts.JointCount;
  frame.MemberCount = counts.MemberCount;
  frame.DofCount = counts.DofCount;
  frame.MemberDispForce = EndValues{};
  frame.HasFrame = true;
}

void ResetFrameStorage(FrameModel& frame) {
  SizeFrame(frame, FrameCounts{frame.JointCount, frame.MemberCount, frame.DofCount});
}

void SetMemberLoads(FrameModel& frame, int member, std::span<const MemberLoad> loads) {
  const std::size_t slots = std::min(loads.size(), static_cast<std::size_t>(MemberLoadSlots));
  std::vector<MemberLoad> beyond;
  // The overflow list is built before the member is touched, so a failed allocation leaves its
  // loads as they were. With 12 loads, two go here and ten into the slots.
  AllocateOrRaise(LocFrameStorage, [&] { beyond.assign(loads.begin() + slots, loads.end()); });
  MemberLoadSet& set = frame.MemberLoads[member];
  // Clears the slots before the copy, so loads must not be a view of this member's own slots.
  set = MemberLoadSet{};
  std::copy(loads.begin(), loads.begin() + slots, set.begin() + 1);
  frame.MemberLoadsBeyond[member] = std::move(beyond);
  frame.MemberLoadCount[member] = static_cast<float>(loads.size());
}

MemberGeometry GeometryBetween(float x1, float y1, float x2, float y2) {
  // Widened before subtracting, so the squares of float-sized differences cannot overflow. From
  // (0, 0) to (3, 4) the length is 5 and the cosines are 0.6 and 0.8.
  const double dx = static_cast<double>(x2) - x1;
  const double dy = static_cast<double>(y2) - y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  MemberGeometry geometry;
  geometry.Length = static_cast<float>(length);
  if (length != 0) {
    geometry.DirCos =
        DirectionCosines{static_cast<float>(dx / length), static_cast<float>(dy / length)};
  }
  return geometry;
}

void ComputeMemberGeometry(FrameModel& frame, int member) {
  const long end1 = WholeNumber(frame.MemberEnd1[member]);
  const long end2 = WholeNumber(frame.MemberEnd2[member]);
  const long joints = static_cast<long>(frame.JointX.Count());
  // Checked while still signed: a negative end converted to size_t would become a huge index.
  if (end1 < 0 || end2 < 0 || end1 > joints || end2 > joints) return;
  const auto j1 = static_cast<std::size_t>(end1);
  const auto j2 = static_cast<std::size_t>(end2);
  const MemberGeometry geometry =
      GeometryBetween(frame.JointX[j1], frame.JointY[j1], frame.JointX[j2], frame.JointY[j2]);
  frame.MemberLength[member] = geometry.Length;
  if (geometry.Length != 0) frame.MemberDirCos[member] = geometry.DirCos;
}

void ComputeMemberGeometry(FrameModel& frame) {
  assert(StorageFitsCounts(frame));
  for (int m = 1; m <= MemberTotal(frame); ++m) ComputeMemberGeometry(frame, m);
}

}  // namespace kestrel
