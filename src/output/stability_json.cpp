// The JSON values of the critical load factors, the second-order account and
// the natural frequencies.
#include <cmath>

#include "output/stability_output.h"

namespace kestrel {
namespace {

// The names are part of the JSON that readers match on, so renaming an enumerator must leave them
// alone. The switch has no default, which lets a compiler warn about a new status; a value outside
// the enumeration gives an empty name.
std::string_view BucklingStatusName(BucklingStatus status) {
  switch (status) {
    case BucklingStatus::Found:
      return "found";
    case BucklingStatus::NoCompression:
      return "no_compression";
    case BucklingStatus::FewerModes:
      return "fewer_modes";
    case BucklingStatus::NotConverged:
      return "not_converged";
    case BucklingStatus::Unstiffened:
      return "unstiffened";
    case BucklingStatus::InclinedSupport:
      return "inclined_support";
  }
  return "";
}

void Quoted(JsonWriter& json, std::string_view text) { json.String(text); }

// "displacements" of a shape, joint by joint; "members" with each member's
// stations when stations > 0.
void WriteShape(JsonWriter& json, const ModeShape& shape, int stations) {
  const std::vector<double>& d = shape.JointDisplacement;
  json.Key("displacements");
  json.BeginArray();
  // The vector's size sets the number of joints, with element 0 left out. With 7 elements, 3 and 6
  // are below the size and 9 is not, so joints 1 and 2 are written.
  for (std::size_t j = 1; 3 * j < d.size(); ++j) {
    const JointDofs dofs = DofsOf(static_cast<int>(j));
    json.BeginObject();
    json.Key("joint");
    json.Integer(static_cast<long long>(j));
    json.Key("x");
    json.Number(d[static_cast<std::size_t>(dofs.X)]);
    json.Key("y");
    json.Number(d[static_cast<std::size_t>(dofs.Y)]);
    json.Key("rotation");
    json.Number(d[static_cast<std::size_t>(dofs.Rotation)]);
    json.EndObject();
  }
  json.EndArray();
  // Without stations the "members" key is absent altogether, not an empty array.
  if (stations <= 0) return;
  json.Key("members");
  json.BeginArray();
  // Starts at 1, so the position in the array is the member number that is written.
  for (std::size_t m = 1; m < shape.Members.size(); ++m) {
    json.BeginObject();
    json.Key("member");
    json.Integer(static_cast<long long>(m));
    json.Key("stations");
    json.BeginArray();
    for (const MemberSection& s : Stations(shape.Members[m], stations)) {
      json.BeginObject();
      json.Key("at");
      json.Number(s.At);
      json.Key("transverse_displacement");
      json.Number(s.TransverseDisplacement);
      json.Key("axial_displacement");
      json.Number(s.AxialDisplacement);
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
}

// Adds its keys to the object the caller has open, and so must be called between that object's
// begin and end.
void WriteSegments(JsonWriter& json, int subdivided, int segments, int unknowns) {
  json.Key("subdivided_members");
  json.Integer(subdivided);
  json.Key("segments");
  json.Integer(segments);
  json.Key("unknowns");
  json.Integer(unknowns);
}

}  // namespace

// The number asked for stands beside the modes because the array can be shorter, even empty; the
// status then tells why.
void WriteBucklingJson(JsonWriter& json, const BucklingResult& b, int asked, int stations) {
  json.BeginObject();
  json.Key("asked");
  json.Integer(asked);
  json.Key("status");
  Quoted(json, BucklingStatusName(b.Status));
  json.Key("geometric_stiffness");
  Quoted(json, "first-order axial forces");
  WriteSegments(json, b.SubdividedMembers, b.Segments, b.Unknowns);
  json.Key("modes");
  json.BeginArray();
  // Modes are numbered from 1 by their place in the result, whose order is kept.
  int mode = 0;
  for (const CriticalMode& m : b.Modes) {
    json.BeginObject();
    json.Key("mode");
    json.Integer(++mode);
    json.Key("critical_load_factor");
    json.Number(m.Factor);
    WriteShape(json, m.Shape, stations);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

void WriteSecondOrderJson(JsonWriter& json, const SecondOrderResult& r,
                          const SecondOrderOptions& options) {
  json.BeginObject();
  json.Key("analysis");
  Quoted(json, "P-Delta and P-delta, the geometric stiffness updated until converged");
  json.Key("superposed");
  json.Raw("false");
  json.Key("tolerance");
  json.Number(options.Tolerance);
  json.Key("iterations");
  json.Integer(r.Iterations);
  json.Key("change");
  json.Number(r.Change);
  json.Key("subdivided_members");
  json.Integer(r.SubdividedMembers);
  json.Key("critical_load_factor");
  // CriticalFactor is used only when Buckles is set, here and in the estimate below. Otherwise
  // null tells the reader that there is no factor, which a 0 would not.
  if (r.Buckles) {
    json.Number(r.CriticalFactor);
  } else {
    json.Raw("null");
  }
  json.Key("sway");
  // Joint 0 means that no joint was chosen, as joints count from 1. A first-order sway of 0 would
  // make the amplification a division by zero, so the whole account becomes null.
  if (r.Sway.Joint == 0 || r.Sway.First == 0) {
    json.Raw("null");
  } else {
    json.BeginObject();
    json.Key("joint");
    json.Integer(r.Sway.Joint);
    json.Key("first_order");
    json.Number(r.Sway.First);
    json.Key("second_order");
    json.Number(r.Sway.Second);
    json.Key("amplification");
    // A sway of 10 that grows to 12 gives 1.2.
    json.Number(r.Sway.Second / r.Sway.First);
    json.Key("estimate");
    if (r.Buckles) {
      // The usual approximation from the critical factor alone, to set against the computed
      // amplification: a factor of 5 gives 1 / (1 - 0.2) = 1.25.
      json.Number(1 / (1 - 1 / r.CriticalFactor));
    } else {
      json.Raw("null");
    }
    json.EndObject();
  }
  json.EndObject();
}

void WriteVibrationJson(JsonWriter& json, const VibrationResult& v, int asked, int stations) {
  json.BeginObject();
  json.Key("asked");
  json.Integer(asked);
  json.Key("mass_matrix");
  Quoted(json, MassMatrixKind);
  // Given by direction, like each mode's effective mass, so a reader can divide one by the other
  // for the share of the mass a mode moves.
  json.Key("total_mass");
  json.BeginObject();
  json.Key("x");
  json.Number(v.TotalMassX);
  json.Key("y");
  json.Number(v.TotalMassY);
  json.EndObject();
  WriteSegments(json, v.SubdividedMembers, v.Segments, v.Unknowns);
  json.Key("modes");
  json.BeginArray();
  int mode = 0;
  for (const VibrationMode& m : v.Modes) {
    json.BeginObject();
    json.Key("mode");
    json.Integer(++mode);
    json.Key("circular_frequency");
    json.Number(m.CircularFrequency);
    json.Key("frequency");
    json.Number(m.Frequency);
    json.Key("period");
    json.Number(m.Period);
    json.Key("participation");
    json.BeginObject();
    json.Key("x");
    json.Number(m.ParticipationX);
    json.Key("y");
    json.Number(m.ParticipationY);
    json.EndObject();
    json.Key("effective_mass");
    json.BeginObject();
    json.Key("x");
    json.Number(m.EffectiveMassX);
    json.Key("y");
    json.Number(m.EffectiveMassY);
    json.EndObject();
    // Adds "displacements", and "members" when stations are asked for, to the mode's object, which
    // is why that object is closed only afterwards.
    WriteShape(json, m.Shape, stations);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

}  // namespace kestrel
