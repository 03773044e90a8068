// The masses of a frame, for its natural frequencies. A frame file holds none:
// they come with a model file, whose reader fills this record, or from a
// program that builds frames itself. Masses are in the units of the frame's
// forces divided by its accelerations (kN and m: tonnes), like everything else
// without a unit system of its own.
#pragma once

#include <vector>

namespace kestrel {

// The mass of member m per unit of its length: MassDensity (mass per volume)
// times the member's area, plus MassPerLength (a mass per length of its own,
// such as a finish or a cladding it carries). Spread along the member as its
// section is.
struct MemberMass {
  double MassDensity = 0;
  double MassPerLength = 0;
};

// A mass held at a joint: X and Y the mass that moves with the joint's
// translation in X and in Y (usually equal), Rotation its moment of inertia
// about the joint (mass times length squared). A mass at a restrained degree
// of freedom never moves and counts for nothing.
struct JointMass {
  int Joint = 0;  // 1..JointCount
  double X = 0;
  double Y = 0;
  double Rotation = 0;
};

struct FrameMasses {
  std::vector<MemberMass> Members;  // by member, 1..MemberCount (element 0 unused); or empty
  std::vector<JointMass> Joints;    // any number, a joint named more than once adds up
};

// True when the record gives no mass at all (no member and no joint mass
// other than 0).
inline bool HasNoMass(const FrameMasses& masses) {
  for (const MemberMass& m : masses.Members) {
    if (m.MassDensity != 0 || m.MassPerLength != 0) return false;
  }
  for (const JointMass& j : masses.Joints) {
    if (j.X != 0 || j.Y != 0 || j.Rotation != 0) return false;
  }
  return true;
}

}  // namespace kestrel
