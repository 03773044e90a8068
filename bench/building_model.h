// The building frames of the benchmarks as models: the model a frame file of
// the same building converts to, of any size (a model has no frame file's
// limit of 32 000 members).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "bench/frame_builders.h"
#include "modelfile/model_file.h"

namespace kestrel::frames {

// The building of BuildingFrame floor by floor, as make_building_frame writes
// it (its designation, counts of supports and free degrees of freedom), as the
// model of one load case G.
inline Model BuildingModel(int bays, int storeys) {
  FrameModel frame = BuildingFrame(bays, storeys);
  const long joints = static_cast<long>(bays + 1) * (storeys + 1);
  char designation[64];
  std::snprintf(designation, sizeof designation, "B%dX%d floor", bays, storeys);
  frame.Project.FrameDesignation = std::string(designation);
  frame.SupportedJointCount = static_cast<float>(bays + 1);
  frame.SupportRestraintCount = static_cast<float>(3 * (bays + 1));
  frame.FreeDofCount = static_cast<float>(3 * (joints - bays - 1));
  const std::vector<LoadCase> cases = {{"G", std::move(frame), {}, {}, {}}};
  return ModelOfCases(cases, {});
}

}  // namespace kestrel::frames
