/*
 * Models a straight frame member as a chain of segments with its own inner unknowns, and supplies
 * stiffness, mass, loads and condensation for it. ChainOf comes first: it fixes the nodes and the
 * numbering that the other functions rely on. For a product, GatherChain turns a full vector into
 * axial and transverse chain values, the Add...Product functions work on these segment by segment,
 * and ScatterChain adds the result back. For assembled matrices, ChainStiffness or ChainMass
 * builds dense blocks and Eliminate condenses the inner values onto the member's six local ends.
 * SegmentAxialForces reduces a solved member state to a straight-line force per segment, which the
 * geometric terms and AxialForceLoads take as input.
 */
#include "stability/member_chain.h"

#include <algorithm>
#include <cmath>

#include "stability/dense.h"

namespace kestrel {
namespace {

// A pivot of a member's own block at or below this share of its diagonal
// entry: the member's inside has no stiffness of its own there.
constexpr double OwnPivotTolerance = 1.0E-12;

// Pieces of a spread load shorter than this share of the member count for nothing.
constexpr double ShortPiece = 1.0E-12;

// Matrices here are dense and stored row by row, n entries to a row.
std::size_t Index(int i, int j, int n) {
  return static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + static_cast<std::size_t>(j);
}

// The axial chain's node positions: the chain's nodes when it is subdivided,
// else the two ends.
double AxialNode(const MemberChain& c, int k) {
  // Without own axial values the axial chain is a single segment, even when the transverse chain
  // has several, so k is then 0 or 1.
  if (c.AxialOwn > 0) return c.Nodes[static_cast<std::size_t>(k)];
  return k == 0 ? 0.0 : c.Length;
}
int AxialSegments(const MemberChain& c) { return c.AxialOwn + 1; }
int TransverseSegments(const MemberChain& c) { return Bends(c) ? c.Segments : 1; }
double TransverseNode(const MemberChain& c, int k) {
  return Bends(c) ? c.Nodes[static_cast<std::size_t>(k)] : (k == 0 ? 0.0 : c.Length);
}

// Segment k goes in at row 2k, so neighbouring blocks overlap in two rows and columns: the
// displacement and rotation of the node they share. The sum there is what joins the segments.
void AddSegment4(std::vector<double>& matrix, int n, int at, const Segment4& k, double factor) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) matrix[Index(at + i, at + j, n)] += factor * k[Index(i, j, 4)];
  }
}

void AddSegment2(std::vector<double>& matrix, int n, int at, int step, const Segment2& k,
                 double factor) {
  const int rows[2] = {at, at + step};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) matrix[Index(rows[i], rows[j], n)] += factor * k[Index(i, j, 2)];
  }
}

void Apply4(const Segment4& k, double factor, const double* x, double* out) {
  for (int i = 0; i < 4; ++i) {
    double sum = 0;
    for (int j = 0; j < 4; ++j) sum += k[Index(i, j, 4)] * x[j];
    out[i] += factor * sum;
  }
}

void Apply2(const Segment2& k, double factor, double x0, double x1, double& out0, double& out1) {
  out0 += factor * (k[0] * x0 + k[1] * x1);
  out1 += factor * (k[2] * x0 + k[3] * x1);
}

// The segment of a chain of nodes x(0..count) that holds point p (the first
// whose end is not before it).
template <class NodeAt>
int SegmentHolding(double p, int count, NodeAt nodeAt) {
  // A point exactly on an inner node belongs to the segment before it: with nodes 0, 2, 4, p = 2
  // gives segment 0 and p = 2.5 gives segment 1.
  for (int k = 0; k < count - 1; ++k) {
    if (p <= nodeAt(k + 1)) return k;
  }
  return count - 1;
}

// Fixed-end forces of a load across a clamped segment of length h: type, its
// start and length on the segment, and its total.
LoadEndForces SegmentLoadForces(LoadKind type, double start, double length, double h,
                                double weight) {
  // The load goes in with weight 1 and the forces are scaled afterwards, so the actual weight is
  // never narrowed to float. Both ends are clamped because the chain's own values stand for
  // whatever the nodes really do.
  const MemberLoad unit{static_cast<float>(type), 1.0f, static_cast<float>(start),
                        static_cast<float>(length)};
  LoadEndForces f = FixedEndForces(unit, LoadedMember{h, false, false, {1, 0}});
  for (double& v : f) v *= weight;
  return f;
}

void AddAcross(const MemberChain& c, int segment, const LoadEndForces& f, ChainLoads& out) {
  // The order shear, moment, shear, moment matches the displacement and rotation pairs of the
  // transverse values, so loads and matrices share one indexing.
  const auto at = 2 * static_cast<std::size_t>(segment);
  out.Transverse[at] += f[ShearEnd1];
  out.Transverse[at + 1] += f[MomentEnd1];
  out.Transverse[at + 2] += f[ShearEnd2];
  out.Transverse[at + 3] += f[MomentEnd2];
  (void)c;
}

// A part across a bending chain, cut at the nodes, its weight times factor.
void PlaceAcross(const MemberChain& c, const LoadPart& part, double factor, ChainLoads& out) {
  const int segments = c.Segments;
  auto node = [&c](int k) { return c.Nodes[static_cast<std::size_t>(k)]; };
  // A spread part whose length is zero, negative or NaN is placed as a point load at its
  // resultant.
  if (part.Spread == LoadSpread::Point || !(part.Length > 0)) {
    const double p = std::clamp(ResultantAt(part), 0.0, c.Length);
    const int k = SegmentHolding(p, segments + 1, node);
    const double h = node(k + 1) - node(k);
    AddAcross(c, k, SegmentLoadForces(PointLoad, p - node(k), 0, h, factor * part.Weight), out);
    return;
  }
  const LoadDistribution d = DistributionOf(part);  // of the part's own weight
  const double from = part.Start;
  const double to = part.Start + part.Length;
  for (int k = 0; k < segments; ++k) {
    const double a = std::max(node(k), from);
    const double b = std::min(node(k + 1), to);
    // Segments outside the part give a negative b - a and are dropped here too. The negated form
    // also drops a NaN.
    if (!(b - a > ShortPiece * c.Length)) continue;
    const double h = node(k + 1) - node(k);
    // The intensity at the start of this piece, not of the part. With Intensity 1, Slope 2 and a
    // piece 1 to 3 beyond the part's start, it is 3; the uniform share is then 3 * 2 = 6 and the
    // triangle below 2 * 2 * 2 / 2 = 4, together the 10 that the trapezoid holds.
    const double intensity = d.Intensity + d.Slope * (a - from);
    AddAcross(c, k,
              SegmentLoadForces(UniformLoad, a - node(k), b - a, h, factor * intensity * (b - a)),
              out);
    if (d.Slope != 0) {
      AddAcross(c, k,
                SegmentLoadForces(IncreasingToEnd2, a - node(k), b - a, h,
                                  factor * d.Slope * (b - a) * (b - a) / 2),
                out);
    }
  }
}

// A concentrated moment on a bending chain, its weight times factor: the
// fixed-end forces of the segment that holds it.
void PlaceCouple(const MemberChain& c, const LoadPart& part, double factor, ChainLoads& out) {
  auto node = [&c](int k) { return c.Nodes[static_cast<std::size_t>(k)]; };
  // The couple is clamped onto the member first. One that sits on an inner node goes wholly to the
  // segment before that node.
  const double p = std::clamp(part.Start, 0.0, c.Length);
  const int k = SegmentHolding(p, c.Segments + 1, node);
  const double h = node(k + 1) - node(k);
  AddAcross(c, k, SegmentLoadForces(MomentLoad, p - node(k), 0, h, factor * part.Weight), out);
}

// A part along the axial chain, its weight times factor: each segment's
// share of it goes to its two nodes as a lever would share it.
void PlaceAlong(const MemberChain& c, const LoadPart& part, double factor, ChainLoads& out) {
  const int segments = AxialSegments(c);
  auto node = [&c](int k) { return AxialNode(c, k); };
  // The minus sign makes these end forces that hold the load, the same sense as the forces
  // AddAcross collects. For h = 4, a total of 10 at 1 from the segment's start gives -7.5 to the
  // first node and -2.5 to the second.
  auto share = [&](int k, double total, double at) {
    const double h = node(k + 1) - node(k);
    const double a = std::clamp(at - node(k), 0.0, h);
    out.Axial[static_cast<std::size_t>(k)] += -total * (h - a) / h;
    out.Axial[static_cast<std::size_t>(k) + 1] += -total * a / h;
  };
  if (part.Spread == LoadSpread::Point || !(part.Length > 0)) {
    const double p = std::clamp(ResultantAt(part), 0.0, c.Length);
    share(SegmentHolding(p, segments + 1, node), factor * part.Weight, p);
    return;
  }
  const LoadDistribution d = DistributionOf(part);
  const double from = part.Start;
  const double to = part.Start + part.Length;
  for (int k = 0; k < segments; ++k) {
    const double a = std::max(node(k), from);
    const double b = std::min(node(k + 1), to);
    if (!(b - a > ShortPiece * c.Length)) continue;
    const double ia = d.Intensity + d.Slope * (a - from);
    const double ib = d.Intensity + d.Slope * (b - from);
    const double total = (ia + ib) / 2 * (b - a);
    // Besides saving work, this keeps ia + ib = 0 out of the division below.
    if (total == 0) continue;
    // Centroid of the trapezoid ia..ib over a..b.
    const double at = a + (b - a) * (ia + 2 * ib) / (3 * (ia + ib));
    // For ia = 0 and ib = 6 over 0..3 the total is 9 and the centroid 2. The middle of the piece
    // stands in when the quotient is not finite.
    share(k, factor * total, std::isfinite(at) ? at : (a + b) / 2);
  }
}

// Simpson's rule for the mean of f over a..b: exact for a quadratic.
template <class F>
double Simpson(double a, double b, F f) {
  // The factor b - a stays in, so the value is the integral over the piece and pieces can be
  // summed; SegmentAxialForces divides by the segment's length at the end. Both ends are read from
  // inside the piece, so a jump exactly at a or b does not enter.
  return (b - a) *
         (f(a, SectionSide::After) + 4 * f((a + b) / 2, SectionSide::After) +
          f(b, SectionSide::Before)) /
         6;
}

}  // namespace

MemberChain ChainOf(const FrameModel& frame, const AnalysisWork& work, int member, int segments,
                    int offset) {
  MemberChain c;
  c.Member = member;
  c.Length = frame.MemberLength[member];
  c.Cos = frame.MemberDirCos[member].Cos;
  c.Sin = frame.MemberDirCos[member].Sin;
  const double e = frame.ElasticModulus;
  c.FlexuralRigidity = e * static_cast<double>(frame.MemberInertia[member]);
  c.AxialRigidity = e * static_cast<double>(frame.MemberArea[member]);
  c.Pinned1 = frame.MemberPinned[member].End1 != 0;
  c.Pinned2 = frame.MemberPinned[member].End2 != 0;
  // Bends is asked before the segments, nodes and counts exist, so it can rest only on the fields
  // filled in above; keep those assignments first. A member that does not bend stays in one piece
  // whatever was requested, and a request below 1 becomes 1.
  c.Segments = Bends(c) ? std::max(segments, 1) : 1;
  c.Nodes.resize(static_cast<std::size_t>(c.Segments) + 1);
  for (int k = 0; k <= c.Segments; ++k) {
    // Inner nodes are rounded to float, so the casts to float in AxialForceLoads and InertiaLoads
    // reproduce these segment starts exactly. The last node is the length itself, not a rounded
    // quotient.
    c.Nodes[static_cast<std::size_t>(k)] =
        k == c.Segments ? c.Length : static_cast<float>(c.Length * k / c.Segments);
  }
  const JointDofs d1 = DofsOf(static_cast<int>(WholeNumber(frame.MemberEnd1[member])));
  const JointDofs d2 = DofsOf(static_cast<int>(WholeNumber(frame.MemberEnd2[member])));
  const int dofs[6] = {d1.X, d1.Y, d1.Rotation, d2.X, d2.Y, d2.Rotation};
  for (int i = 0; i < 6; ++i) {
    // End holds zero-based positions in the full vector, one less than FreeIndex gives, and -1 for
    // a restrained direction. LocalEnds reads -1 as zero and ScatterChain drops the force there.
    c.End[static_cast<std::size_t>(i)] =
        IsRestrained(work, dofs[i]) ? -1 : FreeIndex(work, dofs[i]) - 1;
  }
  // A pinned end does not turn with its joint. Its link to the joint's rotation is cut here, and
  // in a bending member the end's rotation becomes one of the chain's own values, counted in
  // TransverseOwn below.
  if (c.Pinned1) c.End[2] = -1;
  if (c.Pinned2) c.End[5] = -1;
  c.Offset = offset;
  // Own values fill a contiguous run of the full vector from Offset, axial ones first. Four
  // segments with axial rigidity, bending and a pin at end 1 give 3 axial and 2 * 3 + 1 = 7
  // transverse values, so the next chain may start at Offset + 10. A member without axial rigidity
  // gets no inner axial values, since nothing would hold them.
  c.AxialOwn = c.Segments > 1 && c.AxialRigidity > 0 ? c.Segments - 1 : 0;
  c.TransverseOwn = Bends(c) ? 2 * (c.Segments - 1) + (c.Pinned1 ? 1 : 0) + (c.Pinned2 ? 1 : 0) : 0;
  return c;
}

// Maps each axial chain value to its local end, 0 or 3, or to -1 for an inner value. This is the
// form Eliminate expects.
std::vector<int> AxialEnds(const MemberChain& c) {
  std::vector<int> ends(static_cast<std::size_t>(AxialSize(c)), -1);
  ends.front() = 0;
  ends.back() = 3;
  return ends;
}

std::vector<int> TransverseEnds(const MemberChain& c) {
  // A member that does not bend has only its two end displacements across; rotations play no part
  // in its chain.
  if (!Bends(c)) return {1, 4};
  std::vector<int> ends(static_cast<std::size_t>(TransverseSize(c)), -1);
  ends[0] = 1;
  // A pinned end's rotation is marked as an own value, so Eliminate condenses it out and the end
  // passes no moment to the joint.
  ends[1] = c.Pinned1 ? -1 : 2;
  ends[ends.size() - 2] = 4;
  ends[ends.size() - 1] = c.Pinned2 ? -1 : 5;
  return ends;
}

// Turns the joint values into the member's axes: along, across and rotation at end 1, then the
// same at end 2. With Cos = 0 and Sin = 1, a joint movement of 1 in the second global direction
// becomes 1 along the member and 0 across.
std::array<double, 6> LocalEnds(const MemberChain& c, const double* z) {
  double g[6];
  for (int i = 0; i < 6; ++i) {
    const int at = c.End[static_cast<std::size_t>(i)];
    g[i] = at >= 0 ? z[at] : 0.0;
  }
  return {c.Cos * g[0] + c.Sin * g[1], -c.Sin * g[0] + c.Cos * g[1], g[2],
          c.Cos * g[3] + c.Sin * g[4], -c.Sin * g[3] + c.Cos * g[4], g[5]};
}

// The transpose of the rotation in LocalEnds. Keeping the two a matching pair is what keeps a
// symmetric chain matrix symmetric when it is applied between GatherChain and ScatterChain.
std::array<double, 6> GlobalEnds(const MemberChain& c, const std::array<double, 6>& f) {
  return {c.Cos * f[0] - c.Sin * f[1], c.Sin * f[0] + c.Cos * f[1], f[2],
          c.Cos * f[3] - c.Sin * f[4], c.Sin * f[3] + c.Cos * f[4], f[5]};
}

// Calls visit(chain index, local end 0..5 or -1, full-vector index or -1) for
// each value of the axial chain, then of the transverse chain, without
// building the maps of AxialEnds and TransverseEnds (this runs for every
// member in every product).
template <class Visit>
void ForEachChainValue(const MemberChain& c, Visit&& visit) {
  // The visiting order is the numbering of the own values and must agree with the counts in
  // ChainOf and with the maps in AxialEnds and TransverseEnds. With Offset 20, four segments,
  // axial rigidity and a pin at end 1, the axial values take 20 to 22, the pinned rotation 23 and
  // the inner nodes 24 to 29.
  const int axialLast = AxialSize(c) - 1;
  visit(true, 0, 0, -1);
  for (int i = 1; i < axialLast; ++i) visit(true, i, -1, c.Offset + i - 1);
  visit(true, axialLast, 3, -1);
  if (!Bends(c)) {
    visit(false, 0, 1, -1);
    visit(false, 1, 4, -1);
    return;
  }
  int own = c.Offset + c.AxialOwn;
  const int last = TransverseSize(c) - 1;
  visit(false, 0, 1, -1);
  if (c.Pinned1) {
    visit(false, 1, -1, own++);
  } else {
    visit(false, 1, 2, -1);
  }
  // Inner nodes only: displacement and rotation alternate, and the first and last pairs are
  // handled on either side of this loop. With one segment it runs zero times.
  for (int i = 2; i < last - 1; ++i) visit(false, i, -1, own++);
  visit(false, last - 1, 4, -1);
  if (c.Pinned2) {
    visit(false, last, -1, own++);
  } else {
    visit(false, last, 5, -1);
  }
}

// The two output arrays must hold AxialSize and TransverseSize values. A pinned end's rotation
// comes from the chain's own entry in z, not from the zero LocalEnds reports for it.
void GatherChain(const MemberChain& c, const double* z, double* axial, double* transverse) {
  const std::array<double, 6> ends = LocalEnds(c, z);
  ForEachChainValue(c, [&](bool isAxial, int i, int end, int own) {
    (isAxial ? axial : transverse)[i] = end >= 0 ? ends[static_cast<std::size_t>(end)] : z[own];
  });
}

void ScatterChain(const MemberChain& c, const double* axial, const double* transverse,
                  double* out) {
  // End forces are collected in member axes first, because the turn to global axes mixes the axial
  // and transverse parts of an end.
  std::array<double, 6> local{};
  ForEachChainValue(c, [&](bool isAxial, int i, int end, int own) {
    const double v = (isAxial ? axial : transverse)[i];
    if (end >= 0) {
      local[static_cast<std::size_t>(end)] += v;
    } else {
      // Results are added to out, so several chains can contribute to one vector; the caller sets
      // its starting values.
      out[own] += v;
    }
  });
  const std::array<double, 6> global = GlobalEnds(c, local);
  for (int i = 0; i < 6; ++i) {
    const int at = c.End[static_cast<std::size_t>(i)];
    if (at >= 0) out[at] += global[static_cast<std::size_t>(i)];
  }
}

// Beam segment of the cubic: E*I / h^3 * [12 6h -12 6h; 6h 4h2 -6h 2h2; ...].
Segment4 BendingStiffness(double ei, double h) {
  const double k = ei / (h * h * h);
  const double h2 = h * h;
  return {12 * k,  6 * h * k,  -12 * k, 6 * h * k,  6 * h * k, 4 * h2 * k, -6 * h * k, 2 * h2 * k,
          -12 * k, -6 * h * k, 12 * k,  -6 * h * k, 6 * h * k, 2 * h2 * k, -6 * h * k, 4 * h2 * k};
}

// N runs in a straight line from n - step / 2 to n + step / 2: a force of 8 at the start and 12 at
// the end is n = 10, step = 4. A positive n adds stiffness. The step's table has no
// displacement-to-displacement entries, because that part of N is antisymmetric about the
// segment's middle and cancels there.
Segment4 GeometricStiffness(double n, double h, double step) {
  const double k = n / (30 * h);
  const double h2 = h * h;
  Segment4 g = {36 * k,     3 * h * k, -36 * k,    3 * h * k,  3 * h * k, 4 * h2 * k,
                -3 * h * k, -h2 * k,   -36 * k,    -3 * h * k, 36 * k,    -3 * h * k,
                3 * h * k,  -h2 * k,   -3 * h * k, 4 * h2 * k};
  if (step == 0) return g;
  const double s = step / (60 * h);
  const Segment4 linear = {0,          3 * h * s, 0,         -3 * h * s, 3 * h * s, -2 * h2 * s,
                           -3 * h * s, 0,         0,         -3 * h * s, 0,         3 * h * s,
                           -3 * h * s, 0,         3 * h * s, 2 * h2 * s};
  for (std::size_t i = 0; i < g.size(); ++i) g[i] += linear[i];
  return g;
}

// Consistent mass of the cubic: m h / 420 * [156 22h 54 -13h; 22h 4h2 13h -3h2; ...].
Segment4 TransverseMass(double mass, double h) {
  const double k = mass * h / 420;
  const double h2 = h * h;
  return {156 * k,     22 * h * k,  54 * k,      -13 * h * k, 22 * h * k, 4 * h2 * k,
          13 * h * k,  -3 * h2 * k, 54 * k,      13 * h * k,  156 * k,    -22 * h * k,
          -13 * h * k, -3 * h2 * k, -22 * h * k, 4 * h2 * k};
}

Segment2 AxialStiffness(double ea, double h) { return {ea / h, -ea / h, -ea / h, ea / h}; }

// Consistent mass of the straight shape: m h / 6 * [2 1; 1 2].
Segment2 AxialMass(double mass, double h) {
  const double k = mass * h / 6;
  return {2 * k, k, k, 2 * k};
}

// A member that stays straight still resists a difference of its end displacements through its
// axial force, as a taut string does; a negative n makes this term negative.
Segment2 StringStiffness(double n, double h) { return {n / h, -n / h, -n / h, n / h}; }

Segment2 StraightMass(double mass, double h) { return AxialMass(mass, h); }

// The elastic part enters at full size and only the geometric part is scaled by factor, so factor
// 0 gives the plain elastic matrices.
ChainMatrices ChainStiffness(const MemberChain& c, const SegmentForces& axialForce, double factor) {
  ChainMatrices m;
  const int na = AxialSize(c);
  const int nt = TransverseSize(c);
  m.Axial.assign(static_cast<std::size_t>(na) * na, 0.0);
  m.Transverse.assign(static_cast<std::size_t>(nt) * nt, 0.0);
  for (int k = 0; k < AxialSegments(c); ++k) {
    AddSegment2(m.Axial, na, k, 1,
                AxialStiffness(c.AxialRigidity, AxialNode(c, k + 1) - AxialNode(c, k)), 1);
  }
  auto force = [&](int k) {
    // Empty Mean stands for no axial force. AddGeometricProduct has no such case and needs one
    // entry for each transverse segment.
    return axialForce.Mean.empty() ? 0.0 : axialForce.Mean[static_cast<std::size_t>(k)];
  };
  if (!Bends(c)) {
    // The string term is all a member that does not bend has across its axis; with factor 0 its
    // transverse block stays zero.
    if (factor != 0)
      AddSegment2(m.Transverse, nt, 0, 1, StringStiffness(force(0), c.Length), factor);
    return m;
  }
  for (int k = 0; k < c.Segments; ++k) {
    const double h =
        c.Nodes[static_cast<std::size_t>(k) + 1] - c.Nodes[static_cast<std::size_t>(k)];
    AddSegment4(m.Transverse, nt, 2 * k, BendingStiffness(c.FlexuralRigidity, h), 1);
    const double step = axialForce.StepOf(static_cast<std::size_t>(k));
    if (factor != 0 && (force(k) != 0 || step != 0)) {
      AddSegment4(m.Transverse, nt, 2 * k, GeometricStiffness(force(k), h, step), factor);
    }
  }
  return m;
}

// The same mass per length acts along and across the member, so both blocks are filled from it.
ChainMatrices ChainMass(const MemberChain& c, double massPerLength) {
  ChainMatrices m;
  const int na = AxialSize(c);
  const int nt = TransverseSize(c);
  m.Axial.assign(static_cast<std::size_t>(na) * na, 0.0);
  m.Transverse.assign(static_cast<std::size_t>(nt) * nt, 0.0);
  for (int k = 0; k < AxialSegments(c); ++k) {
    AddSegment2(m.Axial, na, k, 1, AxialMass(massPerLength, AxialNode(c, k + 1) - AxialNode(c, k)),
                1);
  }
  if (!Bends(c)) {
    AddSegment2(m.Transverse, nt, 0, 1, StraightMass(massPerLength, c.Length), 1);
    return m;
  }
  for (int k = 0; k < c.Segments; ++k) {
    const double h =
        c.Nodes[static_cast<std::size_t>(k) + 1] - c.Nodes[static_cast<std::size_t>(k)];
    AddSegment4(m.Transverse, nt, 2 * k, TransverseMass(massPerLength, h), 1);
  }
  return m;
}

// Adds factor times the geometric stiffness times the transverse values without assembling a
// matrix. It must stay in step with the geometric part of ChainStiffness, which uses the same
// segment matrices.
void AddGeometricProduct(const MemberChain& c, const SegmentForces& axialForce, double factor,
                         const double* transverse, double* out) {
  if (!Bends(c)) {
    Apply2(StringStiffness(axialForce.Mean[0], c.Length), factor, transverse[0], transverse[1],
           out[0], out[1]);
    return;
  }
  for (int k = 0; k < c.Segments; ++k) {
    const double n = axialForce.Mean[static_cast<std::size_t>(k)];
    const double step = axialForce.StepOf(static_cast<std::size_t>(k));
    if (n == 0 && step == 0) continue;
    const double h =
        c.Nodes[static_cast<std::size_t>(k) + 1] - c.Nodes[static_cast<std::size_t>(k)];
    // Both pointers move on by two values a segment, so the shared node is read twice and its two
    // contributions add up in out.
    Apply4(GeometricStiffness(n, h, step), factor, transverse + 2 * k, out + 2 * k);
  }
}

// Adds the product ChainMass's matrices would give, segment by segment. The output arrays are
// added to, not cleared.
void AddMassProduct(const MemberChain& c, double massPerLength, const double* axial,
                    const double* transverse, double* axialOut, double* transverseOut) {
  if (massPerLength == 0) return;
  for (int k = 0; k < AxialSegments(c); ++k) {
    Apply2(AxialMass(massPerLength, AxialNode(c, k + 1) - AxialNode(c, k)), 1, axial[k],
           axial[k + 1], axialOut[k], axialOut[k + 1]);
  }
  if (!Bends(c)) {
    Apply2(StraightMass(massPerLength, c.Length), 1, transverse[0], transverse[1], transverseOut[0],
           transverseOut[1]);
    return;
  }
  for (int k = 0; k < c.Segments; ++k) {
    const double h =
        c.Nodes[static_cast<std::size_t>(k) + 1] - c.Nodes[static_cast<std::size_t>(k)];
    Apply4(TransverseMass(massPerLength, h), 1, transverse + 2 * k, transverseOut + 2 * k);
  }
}

// Condenses the own values out: Ends becomes Kee - C' Koo^-1 C, with C the coupling of own values
// to ends. Two springs of stiffness 2 in series have own block 4 and couplings -2 and -2, so each
// end's diagonal falls from 2 to 2 - 4 / 4 = 1, and the entry between the ends becomes -1.
bool Eliminate(const std::vector<double>& matrix, const std::vector<int>& ends,
               EliminatedPart& part) {
  const int n = static_cast<int>(ends.size());
  std::vector<int> own;
  for (int i = 0; i < n; ++i) {
    if (ends[static_cast<std::size_t>(i)] < 0) own.push_back(i);
  }
  part.Own = static_cast<int>(own.size());
  part.Ends.fill(0);
  for (int i = 0; i < n; ++i) {
    const int ei = ends[static_cast<std::size_t>(i)];
    if (ei < 0) continue;
    for (int j = 0; j < n; ++j) {
      const int ej = ends[static_cast<std::size_t>(j)];
      if (ej >= 0) part.Ends[Index(ei, ej, 6)] += matrix[Index(i, j, n)];
    }
  }
  const int m = part.Own;
  part.Factor.assign(static_cast<std::size_t>(m) * m, 0.0);
  part.Coupling.assign(static_cast<std::size_t>(m) * 6, 0.0);
  if (m == 0) return true;
  for (int a = 0; a < m; ++a) {
    for (int b = 0; b < m; ++b) {
      part.Factor[Index(a, b, m)] =
          matrix[Index(own[static_cast<std::size_t>(a)], own[static_cast<std::size_t>(b)], n)];
    }
    for (int j = 0; j < n; ++j) {
      const int ej = ends[static_cast<std::size_t>(j)];
      if (ej >= 0)
        part.Coupling[Index(a, ej, 6)] += matrix[Index(own[static_cast<std::size_t>(a)], j, n)];
    }
  }
  // On false, Ends still holds the uncondensed end entries and must not be taken as the member's
  // stiffness. This happens when the inside of the chain cannot carry itself.
  if (!FactoriseDense(part.Factor, m, OwnPivotTolerance)) return false;
  std::vector<double> y(static_cast<std::size_t>(m));
  for (int e = 0; e < 6; ++e) {
    // The column is copied before solving, because SolveDense works in place and the unsolved
    // coupling is needed for every f and stays in the result.
    for (int a = 0; a < m; ++a) y[static_cast<std::size_t>(a)] = part.Coupling[Index(a, e, 6)];
    SolveDense(part.Factor, m, y.data());
    for (int f = 0; f < 6; ++f) {
      double sum = 0;
      for (int a = 0; a < m; ++a)
        sum += part.Coupling[Index(a, f, 6)] * y[static_cast<std::size_t>(a)];
      part.Ends[Index(f, e, 6)] -= sum;
    }
  }
  return true;
}

// The result holds end forces on clamped segments, opposite in sense to the loads, summed over all
// loads with their factors.
ChainLoads ChainLoadsOf(const MemberChain& c, const std::vector<FactoredLoad>& loads) {
  ChainLoads out;
  out.Axial.assign(static_cast<std::size_t>(AxialSize(c)), 0.0);
  out.Transverse.assign(static_cast<std::size_t>(TransverseSize(c)), 0.0);
  const MemberDirection direction{c.Cos, c.Sin};
  for (const FactoredLoad& load : loads) {
    if (!Bends(c)) {
      // As the linear analysis takes it: the clamped member's end forces.
      LoadEndForces f =
          FixedEndForces(load.Load, LoadedMember{c.Length, c.Pinned1, c.Pinned2, direction});
      out.Axial.front() += load.Factor * f[AxialEnd1];
      out.Axial.back() += load.Factor * f[AxialEnd2];
      out.Transverse[0] += load.Factor * f[ShearEnd1];
      out.Transverse[1] += load.Factor * f[ShearEnd2];
      // The two-value transverse chain has no place for end moments, so they are passed on
      // separately in Direct, numbered by local end.
      out.Direct[2] += load.Factor * f[MomentEnd1];
      out.Direct[5] += load.Factor * f[MomentEnd2];
      continue;
    }
    for (const LoadPart& part : PartsOf(load.Load, direction)) {
      switch (part.Axis) {
        case LoadAxis::Across:
          PlaceAcross(c, part, load.Factor, out);
          break;
        case LoadAxis::Along:
          PlaceAlong(c, part, load.Factor, out);
          break;
        case LoadAxis::About:
          PlaceCouple(c, part, load.Factor, out);
          break;
      }
    }
  }
  return out;
}

// Fits a straight line to N over each transverse segment, with the same integral and the same
// first moment as N itself. For N rising from 8 to 12 over h = 2, the integral is 20 and the first
// moment 4/3, giving Mean = 10 and Step = 12 * (4/3) / 4 = 4.
SegmentForces SegmentAxialForces(const MemberChain& c, const MemberState& state) {
  const std::vector<double> breaks = DiagramBreaks(state);
  const int segments = TransverseSegments(c);
  SegmentForces forces;
  forces.Mean.assign(static_cast<std::size_t>(segments), 0.0);
  forces.Step.assign(static_cast<std::size_t>(segments), 0.0);
  for (int k = 0; k < segments; ++k) {
    const double a = TransverseNode(c, k);
    const double b = TransverseNode(c, k + 1);
    const double middle = (a + b) / 2;
    auto axial = [&state](double x, SectionSide side) { return SectionAt(state, x, side).Axial; };
    // Taking the moment about the segment's middle leaves the constant part of N out of it, so
    // Mean and Step are found independently.
    auto moment = [&state, middle](double x, SectionSide side) {
      return (x - middle) * SectionAt(state, x, side).Axial;
    };
    double sum = 0, first = 0;
    double from = a;
    for (double at : breaks) {
      // Integration restarts at each break so that no Simpson piece spans a jump or kink there.
      // The breaks must ascend: those at or before the current position, duplicates included, are
      // skipped, and the first at or past b ends the search.
      if (at <= from) continue;
      if (at >= b) break;
      sum += Simpson(from, at, axial);
      first += Simpson(from, at, moment);
      from = at;
    }
    sum += Simpson(from, b, axial);
    first += Simpson(from, b, moment);
    const double h = b - a;
    forces.Mean[static_cast<std::size_t>(k)] = sum / h;
    // The slope of the line nearest N is 12 / h^3 times its first moment.
    forces.Step[static_cast<std::size_t>(k)] = 12 * first / (h * h);
  }
  return forces;
}

// Expresses the effect of the axial force on the deflected shape as ordinary loads across the
// member. Each has unit weight in its MemberLoad and its real size in Factor. Over the whole
// member they sum to zero apart from rounding, because the point loads at the nodes balance the
// spread ones.
std::vector<FactoredLoad> AxialForceLoads(const MemberChain& c, const SegmentForces& axialForce,
                                          double factor, const double* transverse) {
  std::vector<FactoredLoad> loads;
  auto point = [&loads](double at, double weight) {
    if (weight != 0) {
      loads.push_back(
          {MemberLoad{static_cast<float>(PointLoad), 1.0f, static_cast<float>(at), 0}, weight});
    }
  };
  if (!Bends(c)) {
    const double slope = (transverse[1] - transverse[0]) / c.Length;
    point(0, factor * axialForce.Mean[0] * slope);
    point(c.Length, -factor * axialForce.Mean[0] * slope);
    return loads;
  }
  const int segments = c.Segments;
  double before = 0;  // N at the end of the segment before
  for (int k = 0; k < segments; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const double a = c.Nodes[i];
    const double h = c.Nodes[i + 1] - a;
    const double n = factor * axialForce.Mean[i];
    const double step = factor * axialForce.StepOf(i);
    const double na = n - step / 2, nb = n + step / 2;
    const double* t = transverse + 2 * k;
    // (N v')' over the segment: its total [N v'] and its first moment about
    // the start, h Nb v'b less the integral of N v' (Simpson: exact for the
    // cubic's quadratic slope times the straight N).
    const double slopeMiddle = 1.5 * (t[2] - t[0]) / h - 0.25 * (t[1] + t[3]);
    const double total = nb * t[3] - na * t[1];
    const double moment = h * nb * t[3] - h * (na * t[1] + 4 * n * slopeMiddle + nb * t[3]) / 6;
    // qa and qb are the end intensities of the straight-line load with this total and moment. For
    // h = 2, total 10 and moment 12, they are 20 - 18 = 2 and 18 - 10 = 8.
    const double qa = 4 * total / h - 6 * moment / (h * h);
    const double qb = 6 * moment / (h * h) - 2 * total / h;
    const auto start = static_cast<float>(a);
    const auto span = static_cast<float>(h);
    if (qa != 0)
      loads.push_back({MemberLoad{static_cast<float>(UniformLoad), 1.0f, start, span}, qa * h});
    if (qb != qa) {
      loads.push_back(
          {MemberLoad{static_cast<float>(IncreasingToEnd2), 1.0f, start, span}, (qb - qa) * h / 2});
    }
    // The slope is continuous at a node but N may jump there, and the jump times the slope is a
    // point load. At the first node before is 0, so the whole end value na * t[1] appears.
    point(a, (na - before) * t[1]);
    before = nb;
  }
  point(c.Length, -before * transverse[2 * segments + 1]);
  return loads;
}

// The loads of harmonic motion at circular frequency omega: intensity omega squared times mass per
// length times displacement, in the direction of the displacement.
std::vector<FactoredLoad> InertiaLoads(const MemberChain& c, double massPerLength, double omega,
                                       const double* axial, const double* transverse) {
  std::vector<FactoredLoad> loads;
  const double w = omega * omega * massPerLength;
  if (w == 0) return loads;
  auto linear = [&loads](double start, double h, double qa, double qb) {
    const auto s = static_cast<float>(start);
    const auto l = static_cast<float>(h);
    // A straight-line load is passed on as a uniform part and a triangle, each given by its total;
    // a negative total is allowed.
    if (qa != 0) loads.push_back({MemberLoad{static_cast<float>(UniformLoad), 1.0f, s, l}, qa * h});
    if (qb != qa) {
      loads.push_back(
          {MemberLoad{static_cast<float>(IncreasingToEnd2), 1.0f, s, l}, (qb - qa) * h / 2});
    }
  };
  if (!Bends(c)) {
    linear(0, c.Length, w * transverse[0], w * transverse[1]);
  } else {
    for (int k = 0; k < c.Segments; ++k) {
      const double a = c.Nodes[static_cast<std::size_t>(k)];
      const double h = c.Nodes[static_cast<std::size_t>(k) + 1] - a;
      const double* t = transverse + 2 * k;
      // Total and first moment (about the segment's start) of the cubic.
      const double total = h * (t[0] + t[2]) / 2 + h * h * (t[1] - t[3]) / 12;
      const double moment =
          h * h * (3 * t[0] + 7 * t[2]) / 20 + h * h * h * (t[1] / 30 - t[3] / 20);
      // As in AxialForceLoads, the cubic is replaced by the straight line with the same total and
      // first moment. A shift of 1 without rotation over h = 2 has total 2 and moment 2, so both
      // ends come out as 1.
      const double qb = 6 * moment / (h * h) - 2 * total / h;
      const double qa = 4 * total / h - 6 * moment / (h * h);
      linear(a, h, w * qa, w * qb);
    }
  }
  for (int k = 0; k < AxialSegments(c); ++k) {
    const double a = AxialNode(c, k);
    const double h = AxialNode(c, k + 1) - a;
    // Along the axis, each segment's inertia is lumped at its middle, so PlaceAlong shares it
    // equally between the two nodes.
    const double total = w * h * (axial[k] + axial[k + 1]) / 2;
    if (total != 0) {
      loads.push_back(
          {MemberLoad{static_cast<float>(AxialLoad), 1.0f, static_cast<float>(a + h / 2), 0},
           total});
    }
  }
  return loads;
}

}  // namespace kestrel
