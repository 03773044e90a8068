/*
 * Applies the inverse of the linear stiffness to full vectors without ever assembling the whole
 * matrix. BuildSystem gives each member's own unknowns their place behind the joints' and
 * eliminates them once for each kind of member. SolveStructure then condenses the loads onto the
 * joints, solves the joints with the band already factorised, and recovers the members' insides
 * from the joint displacements. SolveBandBlock does the band step for several right-hand sides at
 * once, with vector instructions where the processor has them. JointValues and ValuesOf read joint
 * and member values back out of a full vector. The system points into the factorised structure,
 * which must outlive it.
 */
#include "stability/structure_system.h"

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "analysis/band_kernel.h"
#include "core/allocation.h"
#include "core/errors.h"
#include "stability/dense.h"

namespace kestrel {
namespace {

// The own unknowns of the chain that part covers, solved in place: t holds
// the loads on them and leaves with K_oo^-1 times them.
void SolveOwn(const EliminatedPart& part, double* t) {
  // One part can be empty while the other is not, since a chain is left out only when both are.
  if (part.Own > 0) SolveDense(part.Factor, part.Own, t);
}

// Adds -K_eo t (member axes) to ends.
void AddCouplingOf(const EliminatedPart& part, const double* t, std::array<double, 6>& ends) {
  for (int a = 0; a < part.Own; ++a) {
    for (int e = 0; e < 6; ++e) {
      // Coupling holds six end values for each own unknown. By symmetry the same array serves here
      // as K_eo and in CouplingTimes as K_oe.
      ends[static_cast<std::size_t>(e)] -=
          part.Coupling[static_cast<std::size_t>(a) * 6 + static_cast<std::size_t>(e)] * t[a];
    }
  }
}

// y = K_oe d for the local end values d.
void CouplingTimes(const EliminatedPart& part, const std::array<double, 6>& d, double* y) {
  for (int a = 0; a < part.Own; ++a) {
    double sum = 0;
    for (int e = 0; e < 6; ++e) {
      sum += part.Coupling[static_cast<std::size_t>(a) * 6 + static_cast<std::size_t>(e)] *
             d[static_cast<std::size_t>(e)];
    }
    y[a] = sum;
  }
}

}  // namespace

// Lays out the full vector as the joints' free entries followed by the members' own unknowns in
// member order. With 9 free entries, a first member with 3 own unknowns takes 9 to 11 and the next
// one starts at 12.
StructureSystem BuildSystem(const FactorisedStructure& structure,
                            const std::vector<int>& segments) {
  StructureSystem system;
  system.Structure = &structure;
  const AnalysisWork& work = structure.Work;
  system.Joints = work.FreeDofCount;
  const int members = work.MemberCount;
  AllocateOrRaise(LocStabilityStorage, [&] {
    system.Chains.resize(static_cast<std::size_t>(members) + 1);
    system.Linear.assign(static_cast<std::size_t>(members) + 1, nullptr);
  });
  int offset = system.Joints;
  for (int m = 1; m <= members; ++m) {
    // Members beyond the end of the list get one segment, so an empty list means one segment
    // throughout.
    const int s =
        static_cast<std::size_t>(m) < segments.size() ? segments[static_cast<std::size_t>(m)] : 1;
    MemberChain& c = system.Chains[static_cast<std::size_t>(m)];
    c = ChainOf(structure.Frame, work, m, s, offset);
    offset += OwnUnknowns(c);
    // Linear stays null for a member with nothing to eliminate, and SolveStructure passes over it.
    if (OwnUnknowns(c) == 0) continue;
    // The lengths and rigidities are compared exactly, so members that differ by a rounding error
    // are eliminated separately.
    const auto key = std::make_tuple(c.Length, c.FlexuralRigidity, c.AxialRigidity, c.Pinned1,
                                     c.Pinned2, c.Segments);
    auto found = system.Kinds.find(key);
    if (found == system.Kinds.end()) {
      LinearChain linear;
      const ChainMatrices k = ChainStiffness(c, {}, 0);
      if (!Eliminate(k.Axial, AxialEnds(c), linear.Axial) ||
          !Eliminate(k.Transverse, TransverseEnds(c), linear.Transverse)) {
        RaiseError(ErrOverflow, LocStabilityOverflow, "a member's inside has no stiffness");
      }
      found = system.Kinds.emplace(key, std::move(linear)).first;
    }
    // A map keeps its elements in place when others are added or the map is moved, so this pointer
    // holds. In a copy of the system it would still point into the original's Kinds.
    system.Linear[static_cast<std::size_t>(m)] = &found->second;
  }
  system.Size = offset;
  return system;
}

namespace {

// SolveBandBlock for Count sides known when compiled, so that the sides of
// one row are worked as one vector.
template <int Count>
void SolveSides(const double* band, int n, int w, double* x) {
  // Forward pass with the transposed factor. Row i holds the reciprocal of its diagonal first,
  // then the coefficients towards rows i + 1 onwards, so once row i is final its share is taken
  // off the rows below.
  for (int i = 0; i < n; ++i) {
    const double* row = band + static_cast<std::ptrdiff_t>(i) * w;
    double* xi = x + static_cast<std::ptrdiff_t>(i) * Count;
    for (int k = 0; k < Count; ++k) xi[k] *= row[0];
    // Rows near the end reach past the matrix and are cut short: with n = 5 and w = 3, row 3 has
    // one coefficient to use, not two.
    const int last = std::min(w - 1, n - 1 - i);
    for (int c = 1; c <= last; ++c) {
      const double u = row[c];
      double* xc = xi + static_cast<std::ptrdiff_t>(c) * Count;
      for (int k = 0; k < Count; ++k) xc[k] -= u * xi[k];
    }
  }
  // Backward pass with the factor itself, from the last row up, because row i needs the finished
  // values of the rows after it.
  for (int i = n - 1; i >= 0; --i) {
    const double* row = band + static_cast<std::ptrdiff_t>(i) * w;
    double* xi = x + static_cast<std::ptrdiff_t>(i) * Count;
    double sum[Count];
    for (int k = 0; k < Count; ++k) sum[k] = xi[k];
    const int last = std::min(w - 1, n - 1 - i);
    for (int c = 1; c <= last; ++c) {
      const double u = row[c];
      const double* xc = xi + static_cast<std::ptrdiff_t>(c) * Count;
      for (int k = 0; k < Count; ++k) sum[k] -= u * xc[k];
    }
    for (int k = 0; k < Count; ++k) xi[k] = sum[k] * row[0];
  }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Lets these functions use AVX2 and FMA while the rest is compiled for the general processor. They
// may therefore be called only after UseAvx2 has said yes. The macro also tells the callers below
// that the functions exist.
#define KESTREL_SIDES_AVX2 __attribute__((target("avx2,fma")))

// Four sides at once in 256-bit vectors, for processors with AVX2 and FMA
// (the band kernel's choice): one vector a row of the sides.
KESTREL_SIDES_AVX2 void SolveFourSidesAvx2(const double* band, int n, int w, double* x) {
  for (int i = 0; i < n; ++i) {
    const double* row = band + static_cast<std::ptrdiff_t>(i) * w;
    double* xi = x + static_cast<std::ptrdiff_t>(i) * 4;
    const __m256d value = _mm256_mul_pd(_mm256_loadu_pd(xi), _mm256_set1_pd(row[0]));
    _mm256_storeu_pd(xi, value);
    const int last = std::min(w - 1, n - 1 - i);
    for (int c = 1; c <= last; ++c) {
      double* xc = xi + static_cast<std::ptrdiff_t>(c) * 4;
      _mm256_storeu_pd(xc, _mm256_fnmadd_pd(_mm256_set1_pd(row[c]), value, _mm256_loadu_pd(xc)));
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    const double* row = band + static_cast<std::ptrdiff_t>(i) * w;
    double* xi = x + static_cast<std::ptrdiff_t>(i) * 4;
    __m256d sum = _mm256_loadu_pd(xi);
    const int last = std::min(w - 1, n - 1 - i);
    for (int c = 1; c <= last; ++c) {
      sum = _mm256_fnmadd_pd(_mm256_set1_pd(row[c]),
                             _mm256_loadu_pd(xi + static_cast<std::ptrdiff_t>(c) * 4), sum);
    }
    _mm256_storeu_pd(xi, _mm256_mul_pd(sum, _mm256_set1_pd(row[0])));
  }
}

// Two sides at once in 128-bit vectors with fused multiply-add.
KESTREL_SIDES_AVX2 void SolveTwoSidesAvx2(const double* band, int n, int w, double* x) {
  for (int i = 0; i < n; ++i) {
    const double* row = band + static_cast<std::ptrdiff_t>(i) * w;
    double* xi = x + static_cast<std::ptrdiff_t>(i) * 2;
    const __m128d value = _mm_mul_pd(_mm_loadu_pd(xi), _mm_set1_pd(row[0]));
    _mm_storeu_pd(xi, value);
    const int last = std::min(w - 1, n - 1 - i);
    for (int c = 1; c <= last; ++c) {
      double* xc = xi + static_cast<std::ptrdiff_t>(c) * 2;
      _mm_storeu_pd(xc, _mm_fnmadd_pd(_mm_set1_pd(row[c]), value, _mm_loadu_pd(xc)));
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    const double* row = band + static_cast<std::ptrdiff_t>(i) * w;
    double* xi = x + static_cast<std::ptrdiff_t>(i) * 2;
    __m128d sum = _mm_loadu_pd(xi);
    const int last = std::min(w - 1, n - 1 - i);
    for (int c = 1; c <= last; ++c) {
      sum = _mm_fnmadd_pd(_mm_set1_pd(row[c]),
                          _mm_loadu_pd(xi + static_cast<std::ptrdiff_t>(c) * 2), sum);
    }
    _mm_storeu_pd(xi, _mm_mul_pd(sum, _mm_set1_pd(row[0])));
  }
}
#endif

// The choice is made at the first call and kept for the life of the process.
bool UseAvx2() {
  static const bool avx2 = DefaultBandKernelOptions().Kernel == BandKernel::Avx2;
  return avx2;
}

void SolveTwoSides(const double* band, int n, int w, double* x) {
#ifdef KESTREL_SIDES_AVX2
  if (UseAvx2()) return SolveTwoSidesAvx2(band, n, w, x);
#endif
  SolveSides<2>(band, n, w, x);
}

void SolveFourSides(const double* band, int n, int w, double* x) {
#ifdef KESTREL_SIDES_AVX2
  if (UseAvx2()) return SolveFourSidesAvx2(band, n, w, x);
#endif
  SolveSides<4>(band, n, w, x);
}

}  // namespace

// Counts of 1 to 4 are solved in place. Other counts are copied in groups into a block four wide,
// since the interleaving of x does not fit the fixed-width solvers.
void SolveBandBlock(const double* band, int n, int w, int count, double* x) {
  switch (count) {
    case 1:
      return SolveSides<1>(band, n, w, x);
    case 2:
      return SolveTwoSides(band, n, w, x);
    case 3:
      return SolveSides<3>(band, n, w, x);
    case 4:
      return SolveFourSides(band, n, w, x);
    default:
      break;
  }
  // Any other number of sides, four at a time through a buffer of its own.
  std::vector<double> part(static_cast<std::size_t>(n) * 4);
  // With count = 6 the groups are sides 0 to 3 and sides 4 and 5, the second with take = 2.
  for (int first = 0; first < count; first += 4) {
    const int take = std::min(4, count - first);
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < take; ++k) {
        part[static_cast<std::size_t>(i) * 4 + static_cast<std::size_t>(k)] =
            x[static_cast<std::size_t>(i) * static_cast<std::size_t>(count) +
              static_cast<std::size_t>(first + k)];
      }
    }
    // In a short last group the spare columns still hold results of the group before. They are
    // solved along with the rest, but sides do not mix and the spare ones are not copied back.
    SolveFourSides(band, n, w, part.data());
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < take; ++k) {
        x[static_cast<std::size_t>(i) * static_cast<std::size_t>(count) +
          static_cast<std::size_t>(first + k)] =
            part[static_cast<std::size_t>(i) * 4 + static_cast<std::size_t>(k)];
      }
    }
  }
}

// With t = K_oo^-1 f_o for a member's own loads, the joints are solved for f_e - K_eo t, and the
// own unknowns follow as t - K_oo^-1 K_oe d, where d are the end displacements. Each out[k] needs
// room for Size values and must not overlap the right-hand sides, which are read as the copies are
// made.
void SolveStructure(const StructureSystem& system, int count, const double* const* rhs,
                    double* const* out) {
  const int joints = system.Joints;
  const int members = static_cast<int>(system.Chains.size()) - 1;
  const auto cols = static_cast<std::size_t>(count);
  // The joints' loads with each member's inside solved for its own loads.
  std::vector<double> block(static_cast<std::size_t>(joints) * cols);
  for (int k = 0; k < count; ++k) {
    std::copy(rhs[k], rhs[k] + system.Size, out[k]);
  }
  for (int k = 0; k < count; ++k) {
    double* z = out[k];
    for (int m = 1; m <= members; ++m) {
      const LinearChain* linear = system.Linear[static_cast<std::size_t>(m)];
      if (linear == nullptr) continue;
      const MemberChain& c = system.Chains[static_cast<std::size_t>(m)];
      // The own unknowns lie together from Offset on, the axial ones first and the transverse ones
      // after them.
      double* own = z + c.Offset;
      SolveOwn(linear->Axial, own);
      SolveOwn(linear->Transverse, own + c.AxialOwn);
      std::array<double, 6> ends{};
      AddCouplingOf(linear->Axial, own, ends);
      AddCouplingOf(linear->Transverse, own + c.AxialOwn, ends);
      const std::array<double, 6> global = GlobalEnds(c, ends);
      for (int i = 0; i < 6; ++i) {
        // A negative index marks an end value without an entry in the full vector, so its load is
        // dropped here.
        const int at = c.End[static_cast<std::size_t>(i)];
        if (at >= 0) z[at] += global[static_cast<std::size_t>(i)];
      }
    }
    for (int i = 0; i < joints; ++i)
      block[static_cast<std::size_t>(i) * cols + static_cast<std::size_t>(k)] = z[i];
  }
  const AnalysisWork& work = system.Structure->Work;
  // Without free joint entries the band step falls away, and the members' insides are still
  // solved.
  if (joints > 0) {
    if (count == 1) {
      SolveFactorisedBand(work.Band.data(), joints, work.BandWidth, block.data());
    } else {
      SolveBandBlock(work.Band.data(), joints, work.BandWidth, count, block.data());
    }
  }
  std::vector<double> y;
  for (int k = 0; k < count; ++k) {
    double* z = out[k];
    // The joints' entries must be in z before the members are visited, because LocalEnds reads the
    // end displacements from there.
    for (int i = 0; i < joints; ++i)
      z[i] = block[static_cast<std::size_t>(i) * cols + static_cast<std::size_t>(k)];
    for (int m = 1; m <= members; ++m) {
      const LinearChain* linear = system.Linear[static_cast<std::size_t>(m)];
      if (linear == nullptr) continue;
      const MemberChain& c = system.Chains[static_cast<std::size_t>(m)];
      const std::array<double, 6> d = LocalEnds(c, z);
      double* own = z + c.Offset;
      // A separate buffer is needed because own still holds t from the first pass, from which the
      // correction is subtracted.
      y.assign(static_cast<std::size_t>(OwnUnknowns(c)), 0.0);
      CouplingTimes(linear->Axial, d, y.data());
      CouplingTimes(linear->Transverse, d, y.data() + c.AxialOwn);
      SolveOwn(linear->Axial, y.data());
      SolveOwn(linear->Transverse, y.data() + c.AxialOwn);
      for (int a = 0; a < OwnUnknowns(c); ++a) own[a] -= y[static_cast<std::size_t>(a)];
    }
  }
}

std::vector<double> JointValues(const StructureSystem& system, const double* z) {
  const AnalysisWork& work = system.Structure->Work;
  std::vector<double> values(static_cast<std::size_t>(work.DofCount) + 1, 0.0);
  for (int dof = 1; dof <= work.DofCount; ++dof) {
    // FreeIndex counts from 1 and the full vector from 0, hence the 1 taken off. Restrained
    // entries keep the 0 they were given.
    if (!IsRestrained(work, dof))
      values[static_cast<std::size_t>(dof)] = z[FreeIndex(work, dof) - 1];
  }
  return values;
}

ChainValues ValuesOf(const MemberChain& c, const double* z) {
  ChainValues v;
  // GatherChain is handed bare pointers, so both vectors must have their full size before the
  // call.
  v.Axial.resize(static_cast<std::size_t>(AxialSize(c)));
  v.Transverse.resize(static_cast<std::size_t>(TransverseSize(c)));
  GatherChain(c, z, v.Axial.data(), v.Transverse.data());
  return v;
}

}  // namespace kestrel
