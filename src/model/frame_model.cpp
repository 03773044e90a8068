#include "model/frame_model.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "core/errors.h"

namespace kestrel {
namespace {

std::size_t CountOf(float value) {
  const long n = WholeNumber(value);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace

void ResetFrameStorage(FrameModel& frame) {
  const std::size_t joints = CountOf(frame.JointCount);
  const std::size_t members = CountOf(frame.MemberCount);
  const std::size_t dofs = CountOf(frame.DofCount);
  try {
    FrameModel fresh;
    fresh.JointX.Reset(joints);
    fresh.JointY.Reset(joints);
    fresh.DofRestrained.Reset(dofs);
    fresh.DofLoad.Reset(dofs);
    fresh.MemberEnd1.Reset(members);
    fresh.MemberEnd2.Reset(members);
    fresh.MemberPinned.Reset(members);
    fresh.MemberInertia.Reset(members);
    fresh.MemberArea.Reset(members);
    fresh.MemberLoadCount.Reset(members);
    fresh.MemberLoads.Reset(members);
    fresh.MemberLength.Reset(members);
    fresh.MemberDirCos.Reset(members);
    fresh.MemberTag.Reset(members);
    fresh.MemberSpare1.Reset(members);
    fresh.MemberSpare2.Reset(members);
    fresh.SupportJointList.Reset(joints);
    fresh.RestraintsUpTo.Reset(dofs);
    fresh.CombinedLoad.Reset(dofs);
    fresh.SupportReaction.Reset(dofs);
    fresh.JointDisplacement.Reset(dofs);
    fresh.FreeDisplacement.Reset(dofs);
    fresh.MemberEndForce.Reset(members);
    fresh.MemberFixedEndForce.Reset(members);

    frame.JointX = std::move(fresh.JointX);
    frame.JointY = std::move(fresh.JointY);
    frame.DofRestrained = std::move(fresh.DofRestrained);
    frame.DofLoad = std::move(fresh.DofLoad);
    frame.MemberEnd1 = std::move(fresh.MemberEnd1);
    frame.MemberEnd2 = std::move(fresh.MemberEnd2);
    frame.MemberPinned = std::move(fresh.MemberPinned);
    frame.MemberInertia = std::move(fresh.MemberInertia);
    frame.MemberArea = std::move(fresh.MemberArea);
    frame.MemberLoadCount = std::move(fresh.MemberLoadCount);
    frame.MemberLoads = std::move(fresh.MemberLoads);
    frame.MemberLength = std::move(fresh.MemberLength);
    frame.MemberDirCos = std::move(fresh.MemberDirCos);
    frame.MemberTag = std::move(fresh.MemberTag);
    frame.MemberSpare1 = std::move(fresh.MemberSpare1);
    frame.MemberSpare2 = std::move(fresh.MemberSpare2);
    frame.SupportJointList = std::move(fresh.SupportJointList);
    frame.RestraintsUpTo = std::move(fresh.RestraintsUpTo);
    frame.CombinedLoad = std::move(fresh.CombinedLoad);
    frame.SupportReaction = std::move(fresh.SupportReaction);
    frame.JointDisplacement = std::move(fresh.JointDisplacement);
    frame.FreeDisplacement = std::move(fresh.FreeDisplacement);
    frame.MemberEndForce = std::move(fresh.MemberEndForce);
    frame.MemberFixedEndForce = std::move(fresh.MemberFixedEndForce);
    frame.MemberDispForce = EndValues{};
  } catch (const std::bad_alloc&) {
    RaiseError(ErrOutOfMemory, LocFrameStorage);
  } catch (const std::length_error&) {
    RaiseError(ErrOutOfMemory, LocFrameStorage);
  }
}

void ComputeMemberGeometry(FrameModel& frame, int member) {
  const long end1 = WholeNumber(frame.MemberEnd1[member]);
  const long end2 = WholeNumber(frame.MemberEnd2[member]);
  const long joints = static_cast<long>(frame.JointX.Count());
  if (end1 < 0 || end2 < 0 || end1 > joints || end2 > joints) return;
  const auto j1 = static_cast<std::size_t>(end1);
  const auto j2 = static_cast<std::size_t>(end2);
  const double dx = static_cast<double>(frame.JointX[j2]) - frame.JointX[j1];
  const double dy = static_cast<double>(frame.JointY[j2]) - frame.JointY[j1];
  const double length = std::sqrt(dx * dx + dy * dy);
  frame.MemberLength[member] = static_cast<float>(length);
  if (length != 0) {
    frame.MemberDirCos[member] =
        DirectionCosines{static_cast<float>(dx / length), static_cast<float>(dy / length)};
  }
}

void ComputeMemberGeometry(FrameModel& frame) {
  const int members = std::min(MemberTotal(frame), static_cast<int>(frame.MemberEnd1.Count()));
  for (int m = 1; m <= members; ++m) ComputeMemberGeometry(frame, m);
}

}  // namespace kestrel
