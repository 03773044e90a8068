// Between a model and frames: the frame of each load case for the analysis,
// the model of frames read from frame files, and what a frame file cannot hold.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "analysis/stages.h"
#include "core/allocation.h"
#include "core/errors.h"
#include "core/startup.h"
#include "model/load_kinds.h"
#include "modelfile/model_file.h"
#include "modelfile/model_names.h"

namespace kestrel {
namespace {

// A negative number would wrap to a huge index here, so a caller must first rule out values such
// as a material index of -1.
std::size_t Index(int i) { return static_cast<std::size_t>(i); }

// The modulus the frame takes: that of the members' material (one for all of
// them), or of the first material when there are no members.
double ModulusOf(const Model& model) {
  const int material = model.Members.empty() ? 0 : model.Members.front().Material;
  return model.Materials.empty() ? 0 : model.Materials[Index(material)].E;
}

// Builds the part of a frame that does not depend on a load case; LoadCasesOf makes it once,
// copies it for each case and lets PlaceLoads add the loads. The model's lists count from 0 and
// the frame's arrays from 1, hence the j - 1 and m - 1 below.
FrameModel StructureFrame(const Model& model) {
  FrameModel frame;
  const auto joints = static_cast<float>(model.Joints.size());
  const auto members = static_cast<float>(model.Members.size());
  // Sizing comes first because the loops below write by index into the frame's arrays. The third
  // count is three directions per joint, so 4 joints and 3 members give 4, 3 and 12.
  SizeFrame(frame, FrameCounts{joints, members, 3 * joints});
  frame.ElasticModulus = ModulusOf(model);
  frame.Project = model.Project;
  for (std::size_t j = 1; j <= model.Joints.size(); ++j) {
    const ModelJoint& joint = model.Joints[j - 1];
    frame.JointX[j] = joint.X;
    frame.JointY[j] = joint.Y;
    const JointDofs d = DofsOf(static_cast<int>(j));
    const int dofs[] = {d.X, d.Y, d.Rotation};
    for (std::size_t i = 0; i < 3; ++i) {
      frame.DofRestrained[Index(dofs[i])] = joint.Restrained[i];
      frame.DofSpring[Index(dofs[i])] = joint.Springs[i];
    }
    if (joint.Inclined) frame.JointSupportDirection[j] = HeldDirection(*joint.Inclined);
  }
  for (std::size_t m = 1; m <= model.Members.size(); ++m) {
    const ModelMember& member = model.Members[m - 1];
    frame.MemberEnd1[m] = static_cast<float>(member.End1);
    frame.MemberEnd2[m] = static_cast<float>(member.End2);
    frame.MemberPinned[m] = EndPair{member.Pinned[0] ? 1.0f : 0.0f, member.Pinned[1] ? 1.0f : 0.0f};
    frame.MemberInertia[m] = member.Inertia;
    frame.MemberArea[m] = member.Area;
    frame.MemberTag[m] = member.FileValues.Tag;
    frame.MemberSpare1[m] = member.FileValues.Spare1;
    frame.MemberSpare2[m] = member.FileValues.Spare2;
    // Material must be a real index by now; the reader replaces its -1 for "none named" before it
    // stores a member.
    const ModelMaterial& material = model.Materials[Index(member.Material)];
    frame.MemberUnitWeight[m] = material.UnitWeight;
    frame.MemberThermalCoeff[m] = material.ThermalExpansion;
    frame.MemberDepth[m] = member.Depth;
    ComputeMemberGeometry(frame, static_cast<int>(m));
  }
  // A header value the model states wins, even where it differs from what the joints would give;
  // otherwise the default fills in. ModelFileDefaults sets the five optionals used here, so
  // dereferencing them needs no test.
  const ModelFrameFileValues defaults = ModelFileDefaults(model);
  const ModelFrameFileValues& given = model.FrameFileValues;
  frame.FileFormatNumber = given.FormatNumber.value_or(*defaults.FormatNumber);
  frame.HeaderSpare = given.HeaderSpare.value_or(*defaults.HeaderSpare);
  frame.SupportedJointCount = given.SupportedJoints.value_or(*defaults.SupportedJoints);
  frame.SupportRestraintCount = given.SupportRestraints.value_or(*defaults.SupportRestraints);
  frame.FreeDofCount = given.FreeDofs.value_or(*defaults.FreeDofs);
  frame.AuxRecordCount = static_cast<float>(given.Aux.size());
  for (std::size_t r = 0; r < given.Aux.size() && r < AuxRecordLimit; ++r)
    frame.Aux[r + 1] = given.Aux[r];
  return frame;
}

// The case's loads on the structure's frame: the joint loads summed by
// direction (a single load stored as it is, negative zero and all), the
// member loads of each member in the order listed.
void PlaceLoads(const ModelLoadCase& c, FrameModel& frame) {
  const std::size_t dofs = Index(DofTotal(frame));
  // The sums are kept in double precision and rounded to float once, when they are stored, so
  // several loads on a joint do not gather a rounding error at each step. Entry 0 is unused, as
  // directions are numbered from 1.
  std::vector<double> sum(dofs + 1, 0.0);
  std::vector<bool> loaded(dofs + 1, false);
  for (const ModelJointLoad& load : c.JointLoads) {
    const JointDofs d = DofsOf(load.Joint);
    const int at[] = {d.X, d.Y, d.Rotation};
    const float values[] = {load.X, load.Y, load.Moment};
    for (int i = 0; i < 3; ++i) {
      const std::size_t dof = Index(at[i]);
      // The first value is assigned rather than added, because 0.0 + -0.0 is +0.0 and the sign
      // would be lost. Loads of 2 and 3.5 in one direction give 2, then 5.5.
      sum[dof] = loaded[dof] ? sum[dof] + values[i] : values[i];
      loaded[dof] = true;
    }
  }
  for (std::size_t dof = 1; dof <= dofs; ++dof) {
    if (loaded[dof]) frame.DofLoad[dof] = static_cast<float>(sum[dof]);
  }
  // Settlements and temperatures are assigned, not summed: a second entry for the same joint or
  // member would replace the first. The reader lets only one through per joint or member in a load
  // case.
  for (const ModelSettlement& settlement : c.Settlements) {
    const JointDofs d = DofsOf(settlement.Joint);
    frame.DofSettlement[Index(d.X)] = settlement.X;
    frame.DofSettlement[Index(d.Y)] = settlement.Y;
    frame.DofSettlement[Index(d.Rotation)] = settlement.Rotation;
  }
  for (const ModelTemperature& t : c.Temperatures) {
    frame.MemberTempChange[Index(t.Member)] = t.Change;
    frame.MemberTempGradient[Index(t.Member)] = t.Gradient;
  }
  frame.SelfWeightFactor = c.SelfWeight;

  // The member loads ordered by member, each member's in the order listed.
  const std::size_t members = Index(MemberTotal(frame));
  // A counting sort by member. With 3 members and loads on members 2, 1, 2, the counts land one
  // place further on as {0, 0, 1, 2, 0}, and the running sum turns them into {0, 0, 1, 3, 3}:
  // member m owns the places from start[m] up to, not including, start[m + 1]. Member 2 thus has
  // places 1 and 2, and member 3 none. The extra entry at the end lets the last member be read the
  // same way.
  std::vector<std::size_t> start(members + 2, 0);
  for (const ModelMemberLoad& load : c.MemberLoads) ++start[Index(load.Member) + 1];
  for (std::size_t m = 1; m <= members + 1; ++m) start[m] += start[m - 1];
  std::vector<MemberLoad> ordered(c.MemberLoads.size());
  // next holds the following free place of each member and moves on as loads are placed, so the
  // loads of one member stay in the order listed; start itself must stay unchanged for the loop
  // below.
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (const ModelMemberLoad& load : c.MemberLoads) ordered[next[Index(load.Member)]++] = load.Load;
  for (std::size_t m = 1; m <= members; ++m) {
    if (start[m + 1] == start[m]) continue;
    SetMemberLoads(frame, static_cast<int>(m),
                   std::span(ordered).subspan(start[m], start[m + 1] - start[m]));
  }
}

// Rounds up, so that a need of 1 byte shows as 1 and one of 1048577 bytes as 2, not as 0 and 1.
std::string Mebibytes(long long bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20); }

// A frame's restraint or pinned flag as the analysis takes it.
bool Set(float flag) { return flag != 0; }

// What a model cannot hold of the structure of a frame; empty when it can.
std::string StructureMisfit(const FrameModel& frame) {
  if (!StorageFitsCounts(frame)) return "the frame's description is incomplete";
  const int joints = JointTotal(frame);
  if (joints < 2) {
    return "the frame has " + std::to_string(joints) + " joints; a model has at least 2";
  }
  // Written as a negated comparison so that NaN is refused too; the inertia and area tests below
  // work the same way.
  if (!(frame.ElasticModulus > 0)) {
    return "the modulus of elasticity is " + ShownNumber(frame.ElasticModulus) +
           "; a model's is more than 0";
  }
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    const std::string member = "member " + std::to_string(m);
    const long ends[] = {WholeNumber(frame.MemberEnd1[m]), WholeNumber(frame.MemberEnd2[m])};
    for (int e = 0; e < 2; ++e) {
      if (ends[e] < 1 || ends[e] > joints) {
        return member + ": end " + std::to_string(e + 1) + " is joint " + std::to_string(ends[e]) +
               ", not a joint 1.." + std::to_string(joints) + " (the frame is incomplete)";
      }
    }
    if (ends[0] == ends[1])
      return member + " has joint " + std::to_string(ends[0]) + " at both ends";
    if (frame.MemberLength[m] == 0) return member + " has zero length";
    if (!(frame.MemberInertia[m] >= 0)) return member + " has a negative moment of inertia";
    if (!(frame.MemberArea[m] >= 0)) return member + " has a negative area";
  }
  return {};
}

// What version 2 adds that frame files cannot hold, named by joint, member or
// load case; empty when there is none.
std::string SupportsAndLoadsMisfit(const Model& model) {
  const std::string cannot = ", which frame files cannot hold";
  for (std::size_t j = 1; j <= model.Joints.size(); ++j) {
    const ModelJoint& joint = model.Joints[j - 1];
    const std::string which = "joint " + std::to_string(j);
    for (std::size_t i = 0; i < 3; ++i) {
      if (joint.Springs[i] != 0) {
        static constexpr const char* Directions[] = {"x", "y", "rotation"};
        return which + " has a spring in " + Directions[i] + cannot;
      }
    }
    if (joint.Inclined) return which + " has an inclined support" + cannot;
  }
  for (const ModelLoadCase& c : model.Cases) {
    const std::string which = "load case " + c.Name;
    if (!c.Settlements.empty()) {
      return which + ": joint " + std::to_string(c.Settlements.front().Joint) +
             " has a settlement" + cannot;
    }
    if (!c.Temperatures.empty()) {
      return which + ": member " + std::to_string(c.Temperatures.front().Member) +
             " has a temperature" + cannot;
    }
    if (c.SelfWeight != 0) return which + " takes the members' self weight" + cannot;
  }
  return {};
}

}  // namespace

// Finds the lowest version that can hold the model by testing the newest features first: the first
// hit settles the answer, so the tests that give MassesVersion have to stay ahead of those that
// give SupportsAndLoadsVersion.
int ModelVersionNeeded(const Model& model) {
  for (const ModelMaterial& material : model.Materials) {
    // A density of -0 equals 0 but has its sign bit set, and counts as given.
    if (material.MassDensity != 0 || std::signbit(material.MassDensity)) return MassesVersion;
  }
  for (const ModelSection& section : model.Sections) {
    // Here the optional's presence counts, not its value: a section density of 0 overrides the
    // material's in ModelMasses and so has to be kept.
    if (section.MassDensity) return MassesVersion;
  }
  if (!model.JointMasses.empty() || !model.CriticalLoadFactors.empty()) return MassesVersion;
  for (const ModelMaterial& material : model.Materials) {
    if (material.UnitWeight != 0 || material.ThermalExpansion != 0) return SupportsAndLoadsVersion;
  }
  for (const ModelSection& section : model.Sections) {
    if (section.Depth != 0) return SupportsAndLoadsVersion;
  }
  for (const ModelMember& member : model.Members) {
    if (member.Depth != 0) return SupportsAndLoadsVersion;
  }
  if (!SupportsAndLoadsMisfit(model).empty()) return SupportsAndLoadsVersion;
  for (const ModelLoadCase& c : model.Cases) {
    for (const ModelMemberLoad& load : c.MemberLoads) {
      // A null kind is a load type outside the table, called "none" in a model, which version 1
      // can hold as well.
      const LoadKindInfo* kind = FindLoadKind(load.Load.LoadType);
      if (kind != nullptr && !kind->InFrameFiles) return SupportsAndLoadsVersion;
    }
  }
  return 1;
}

// Reduces the angle to one turn from 0, then returns exact cosines for the quarter turns, because
// the cosine of 90 degrees computed from a rounded pi comes out near 6e-17 instead of 0. fmod
// keeps the sign, so -90 stays -90, becomes 270 and gives (0, -1); 450 becomes 90 and gives (0,
// 1).
DirectionCosines HeldDirection(float degrees) {
  double turn = std::fmod(static_cast<double>(degrees), 360.0);
  if (turn < 0) turn += 360;
  if (turn == 0) return {1, 0};
  if (turn == 90) return {0, 1};
  if (turn == 180) return {-1, 0};
  if (turn == 270) return {0, -1};
  const double radians = turn * std::numbers::pi / 180;
  return {static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians))};
}

FrameMasses ModelMasses(const Model& model) {
  FrameMasses masses;
  masses.Members.resize(model.Members.size() + 1);
  for (std::size_t m = 1; m <= model.Members.size(); ++m) {
    const ModelMember& member = model.Members[m - 1];
    std::optional<float> density;
    if (member.Section >= 0) density = model.Sections[Index(member.Section)].MassDensity;
    masses.Members[m].MassDensity =
        density.value_or(model.Materials[Index(member.Material)].MassDensity);
  }
  for (const ModelJointMass& j : model.JointMasses) {
    masses.Joints.push_back({j.Joint, j.Mass, j.Mass, j.Rotation});
  }
  return masses;
}

std::vector<std::string> ModelCaseNames(const Model& model) {
  std::vector<std::string> names;
  for (const ModelLoadCase& c : model.Cases) names.push_back(c.Name);
  return names;
}

// Hands map a reference to the string itself, so map may rewrite the text in place. The path
// follows the keys of the model file and its array items count from 0: the tag of member 1 is
// members[0].frame_file.tag. Names of materials, sections, load cases and the like are not
// visited.
void ForEachModelText(Model& model,
                      const std::function<void(std::string& text, const std::string& path)>& map) {
  ProjectInfo& p = model.Project;
  const std::pair<const char*, std::string*> project[] = {{"name", &p.ProjectName},
                                                          {"location", &p.ProjectLocation},
                                                          {"code", &p.ProjectCode},
                                                          {"designer", &p.DesignerName},
                                                          {"date", &p.ProjectDate},
                                                          {"firm", &p.FirmName},
                                                          {"designation", &p.FrameDesignation}};
  for (const auto& [key, text] : project) map(*text, std::string("project.") + key);
  for (std::size_t m = 0; m < model.Members.size(); ++m) {
    map(model.Members[m].FileValues.Tag, "members[" + std::to_string(m) + "].frame_file.tag");
  }
  for (std::size_t r = 0; r < model.FrameFileValues.Aux.size(); ++r) {
    AuxRecord& aux = model.FrameFileValues.Aux[r];
    const std::string at = "frame_file.aux_records[" + std::to_string(r) + "].texts[";
    map(aux.AuxText1, at + "0]");
    map(aux.AuxText2, at + "1]");
    map(aux.AuxText3, at + "2]");
  }
}

// ModelOfCases takes the structure from the first case alone, so that one is checked in full,
// while the others need storage that fits and the same numbers of joints and members. A misfit of
// the structure or of a load names its case only when there are several.
std::string ModelMisfit(const std::vector<LoadCase>& cases) {
  if (cases.empty()) return "no load case";
  const FrameModel& first = cases.front().Frame;
  if (std::string misfit = StructureMisfit(first); !misfit.empty()) {
    return cases.size() > 1 ? "load case " + cases.front().Name + ": " + misfit : misfit;
  }
  for (const LoadCase& c : cases) {
    const FrameModel& frame = c.Frame;
    if (!StorageFitsCounts(frame) || JointTotal(frame) != JointTotal(first) ||
        MemberTotal(frame) != MemberTotal(first)) {
      return "load case " + c.Name + " does not describe the structure";
    }
    for (int m = 1; m <= MemberTotal(first); ++m) {
      for (int n = 1; n <= LoadTotal(frame, m); ++n) {
        if (!LoadLiesOnMember(MemberLoadAt(frame, m, n), first.MemberLength[m])) {
          return (cases.size() > 1 ? "load case " + c.Name + ": " : std::string()) + "member " +
                 std::to_string(m) + ": load " + std::to_string(n) + " lies outside the member";
        }
      }
    }
  }
  return {};
}

// Works out the header numbers that follow from the joints. With 4 joints, two of them held in x,
// y and rotation, there are 2 supported joints, 6 restraints and 3 * 4 - 6 = 6 free directions.
// StructureFrame uses these where the model is silent, and ModelOfCases leaves out values equal to
// them.
ModelFrameFileValues ModelFileDefaults(const Model& model) {
  ModelFrameFileValues defaults;
  int supported = 0, restraints = 0;
  for (const ModelJoint& joint : model.Joints) {
    const int count =
        static_cast<int>(std::count(joint.Restrained.begin(), joint.Restrained.end(), true));
    supported += count > 0 ? 1 : 0;
    restraints += count;
  }
  defaults.FormatNumber = FileFormatNumber;
  defaults.HeaderSpare = 0;
  defaults.SupportedJoints = static_cast<float>(supported);
  defaults.SupportRestraints = static_cast<float>(restraints);
  defaults.FreeDofs =
      static_cast<float>(3 * static_cast<long long>(model.Joints.size()) - restraints);
  return defaults;
}

// Adds up what LoadCasesOf will need without allocating it: a full copy of the frame for each
// case, plus that case's member loads. The counts must be the ones StructureFrame sizes its frame
// with, or the estimate drifts from the real need.
long long ModelFramesBytes(const Model& model) {
  const auto joints = static_cast<float>(model.Joints.size());
  const auto members = static_cast<float>(model.Members.size());
  long long bytes = FrameStorageBytes(FrameCounts{joints, members, 3 * joints});
  long long total = 0;
  for (const ModelLoadCase& c : model.Cases) {
    total += bytes + static_cast<long long>(c.MemberLoads.size() * sizeof(MemberLoad));
  }
  return total;
}

std::vector<LoadCase> LoadCasesOf(const Model& model, long long memoryLimitBytes) {
  const long long need = ModelFramesBytes(model);
  // A negative limit means that there is none. The test stands before a frame is built, so a model
  // too large is refused with its numbers rather than part of the way through.
  if (memoryLimitBytes >= 0 && need > memoryLimitBytes) {
    RaiseError(ErrOutOfMemory, LocModelStorage,
               "the frames of the model's " + std::to_string(model.Cases.size()) +
                   " load cases need " + Mebibytes(need) + " MiB; " + Mebibytes(memoryLimitBytes) +
                   " MiB are available");
  }
  return AllocateOrRaise(
      LocModelStorage,
      [&] {
        const FrameModel structure = StructureFrame(model);
        std::vector<LoadCase> cases(model.Cases.size());
        for (std::size_t c = 0; c < cases.size(); ++c) {
          cases[c].Name = model.Cases[c].Name;
          cases[c].Frame = structure;
          PlaceLoads(model.Cases[c], cases[c].Frame);
        }
        return cases;
      },
      "the frames of the model's load cases need more memory than can be had");
}

// The reverse of LoadCasesOf for what frames can hold. The misfit test must come first: it ensures
// that there is a first case, that member ends are joints, and that the cases share their joint
// and member counts, on which the loops below rely.
Model ModelOfCases(const std::vector<LoadCase>& cases, std::span<const Combination> combinations) {
  if (const std::string misfit = ModelMisfit(cases); !misfit.empty()) {
    RaiseError(ErrInvalidArgument, LocModelOfFrame, misfit);
  }
  Model model;
  const FrameModel& first = cases.front().Frame;
  model.Project = first.Project;
  model.Materials.push_back({"material", first.ElasticModulus});
  const int joints = JointTotal(first);
  model.Joints.resize(Index(joints));
  for (int j = 1; j <= joints; ++j) {
    ModelJoint& joint = model.Joints[Index(j - 1)];
    joint.X = first.JointX[j];
    joint.Y = first.JointY[j];
    const JointDofs d = DofsOf(j);
    joint.Restrained = {Set(first.DofRestrained[d.X]), Set(first.DofRestrained[d.Y]),
                        Set(first.DofRestrained[d.Rotation])};
  }
  const int members = MemberTotal(first);
  model.Members.resize(Index(members));
  for (int m = 1; m <= members; ++m) {
    ModelMember& member = model.Members[Index(m - 1)];
    member.End1 = static_cast<int>(WholeNumber(first.MemberEnd1[m]));
    member.End2 = static_cast<int>(WholeNumber(first.MemberEnd2[m]));
    member.Pinned = {Set(first.MemberPinned[m].End1), Set(first.MemberPinned[m].End2)};
    member.Inertia = first.MemberInertia[m];
    member.Area = first.MemberArea[m];
    member.Material = 0;
    member.FileValues = {first.MemberTag[m], first.MemberSpare1[m], first.MemberSpare2[m]};
  }

  for (const LoadCase& loadCase : cases) {
    const FrameModel& frame = loadCase.Frame;
    ModelLoadCase c{loadCase.Name, {}, {}, {}, {}, 0};
    for (int j = 1; j <= joints; ++j) {
      const JointDofs d = DofsOf(j);
      const ModelJointLoad load{j, frame.DofLoad[d.X], frame.DofLoad[d.Y],
                                frame.DofLoad[d.Rotation]};
      // A joint gets an entry when one of its three values is not 0 or is -0; PlaceLoads stores a
      // single load as it stands, so the sign survives the way there and back.
      const auto given = [](float v) { return v != 0 || std::signbit(v); };
      if (given(load.X) || given(load.Y) || given(load.Moment)) c.JointLoads.push_back(load);
    }
    for (int m = 1; m <= members; ++m) {
      for (int n = 1; n <= LoadTotal(frame, m); ++n) {
        MemberLoad load = MemberLoadAt(frame, m, n);
        load.LoadType = static_cast<float>(WholeNumber(load.LoadType));
        c.MemberLoads.push_back({m, load});
      }
    }
    model.Cases.push_back(std::move(c));
  }
  model.Combinations.assign(combinations.begin(), combinations.end());

  // Needs the joints filled in above, as the defaults count their restraints. Only numbers that
  // differ are kept; the rest come out the same from StructureFrame through its defaults.
  const ModelFrameFileValues defaults = ModelFileDefaults(model);
  ModelFrameFileValues& values = model.FrameFileValues;
  if (first.FileFormatNumber != *defaults.FormatNumber)
    values.FormatNumber = first.FileFormatNumber;
  if (first.HeaderSpare != *defaults.HeaderSpare) values.HeaderSpare = first.HeaderSpare;
  if (first.SupportedJointCount != *defaults.SupportedJoints) {
    values.SupportedJoints = first.SupportedJointCount;
  }
  if (first.SupportRestraintCount != *defaults.SupportRestraints) {
    values.SupportRestraints = first.SupportRestraintCount;
  }
  if (first.FreeDofCount != *defaults.FreeDofs) values.FreeDofs = first.FreeDofCount;
  const int aux = std::min(ItemTotal(first.AuxRecordCount), AuxRecordLimit);
  for (int r = 1; r <= aux; ++r) values.Aux.push_back(first.Aux[Index(r)]);
  return model;
}

std::string FrameFileMisfit(const Model& model) {
  const auto limit = static_cast<std::size_t>(CountLimit);
  if (model.Joints.size() > limit) {
    return "the model has " + std::to_string(model.Joints.size()) +
           " joints; a frame file holds at most " + std::to_string(CountLimit);
  }
  if (model.Members.size() > limit) {
    return "the model has " + std::to_string(model.Members.size()) +
           " members; a frame file holds at most " + std::to_string(CountLimit);
  }
  for (std::size_t m = 1; m <= model.Members.size(); ++m) {
    const ModelMember& member = model.Members[m - 1];
    // Only the order of the two numbers is tested; the message spells out the swap, because
    // turning a member round also changes the joint its loads are measured from.
    if (member.End1 > member.End2) {
      return "member " + std::to_string(m) + " runs from joint " + std::to_string(member.End1) +
             " to joint " + std::to_string(member.End2) +
             "; a frame file holds a member from its lower-numbered joint (give it end1 " +
             std::to_string(member.End2) + " and end2 " + std::to_string(member.End1) +
             ", its loads measured from joint " + std::to_string(member.End2) + ")";
    }
  }
  if (std::string misfit = SupportsAndLoadsMisfit(model); !misfit.empty()) return misfit;
  constexpr std::string_view Cannot = ", which frame files cannot hold";
  for (const ModelMaterial& material : model.Materials) {
    if (material.MassDensity != 0) {
      return "material " + material.Name + " has a mass_density" + std::string(Cannot);
    }
  }
  for (const ModelSection& section : model.Sections) {
    if (section.MassDensity) {
      return "section " + section.Name + " has a mass_density" + std::string(Cannot);
    }
  }
  if (!model.JointMasses.empty()) {
    return "joint " + std::to_string(model.JointMasses.front().Joint) + " has a mass" +
           std::string(Cannot);
  }
  if (!model.CriticalLoadFactors.empty()) {
    return "critical_load_factors names " + model.CriticalLoadFactors.front() +
           ", which frame files have no place for";
  }
  std::vector<std::size_t> loads(model.Members.size() + 1);
  for (const ModelLoadCase& c : model.Cases) {
    for (const ModelMemberLoad& load : c.MemberLoads) {
      const LoadKindInfo* kind = FindLoadKind(load.Load.LoadType);
      if (kind != nullptr && !kind->InFrameFiles) {
        return "load case " + c.Name + ": member " + std::to_string(load.Member) + " carries a " +
               std::string(kind->ModelName) + " load, which frame files cannot hold";
      }
    }
    std::fill(loads.begin(), loads.end(), 0);
    for (const ModelMemberLoad& load : c.MemberLoads) {
      if (++loads[Index(load.Member)] > static_cast<std::size_t>(MemberLoadSlots)) {
        // The limit trips at the first load too many, before the rest are counted, so the total is
        // taken afresh and the message gives the true number rather than the limit plus 1.
        std::size_t all = 0;
        for (const ModelMemberLoad& l : c.MemberLoads) all += l.Member == load.Member ? 1 : 0;
        return "load case " + c.Name + ": member " + std::to_string(load.Member) + " carries " +
               std::to_string(all) + " loads; a frame file holds at most " +
               std::to_string(MemberLoadSlots) + " on a member";
      }
    }
  }
  return {};
}

}  // namespace kestrel
