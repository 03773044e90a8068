// The whole run of `kestrel solve` and `kestrel report` on building frames up
// to the limits, beside LAPACK's dpbtrf and dpbtrs (OpenBLAS, one thread) on
// the band the program factorises, in the same run:
//
//   WholeRunSteps     each step in this process: reading the frame file's
//                     bytes, every stage of the calculation, the report's text,
//                     the solve text and the solve document
//   WholeSolveProcess the built kestrel binary run as a process on the frame
//                     written as a file, its wall time, processor time and
//                     peak memory
//
// Frames of B bays x S storeys (frames::BuildingFrame), numbered floor by
// floor, column line by column line or at random. Every ratio compares
// figures taken in the same iterations, so that it holds when the machine's
// speed drifts.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <lapack.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/stages.h"
#include "bench/frame_builders.h"
#include "output/solve_json.h"
#include "output/solve_text.h"
#include "persistence/frame_file.h"
#include "report/report_pages.h"
#include "report/report_state.h"

extern "C" void openblas_set_num_threads(int threads);

namespace kestrel {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

enum Numbering { FloorByFloor = 0, ColumnLines = 1, AtRandom = 2 };

constexpr unsigned RandomSeed = 1;
// A band larger than this is not formed here: the frame must be numbered, or
// its equations ordered, for a narrower one.
constexpr double BandLimitBytes = 4.0e9;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The building and its frame file, made once for each size and numbering.
struct BuildingCase {
  FrameModel Frame;
  std::string FileText;
  std::string FileName;  // the file text written in the temporary directory
};

// A directory for the frame files and the outputs, removed at the end.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (fs::temp_directory_path() / "kestrel-whole-run-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& TemporaryDirectory() {
  static const ScratchDirectory dir;
  return dir.Path();
}

BuildingCase& Building(int bays, int storeys, int numbering) {
  static std::map<std::tuple<int, int, int>, std::unique_ptr<BuildingCase>> cases;
  auto& entry = cases[{bays, storeys, numbering}];
  if (entry) return *entry;
  entry = std::make_unique<BuildingCase>();
  FrameModel frame = frames::BuildingFrame(bays, storeys);
  if (numbering == ColumnLines) {
    frame = frames::RenumberJoints(frame, frames::ColumnLineNumbering(bays, storeys));
  } else if (numbering == AtRandom) {
    frame = frames::RenumberJoints(frame, frames::RandomNumbering(JointTotal(frame), RandomSeed));
  }
  frame.Project.FrameDesignation = "BUILDING";
  entry->FileText = FrameFileText(frame);
  entry->Frame = std::move(frame);
  entry->FileName =
      (TemporaryDirectory() / ("B" + std::to_string(bays) + "X" + std::to_string(storeys) + "N" +
                               std::to_string(numbering) + ".FRM"))
          .string();
  std::ofstream(entry->FileName, std::ios::binary) << entry->FileText;
  return *entry;
}

// A stream buffer that takes every byte and keeps none.
class DiscardedOutput : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// LAPACK's factorisation and solution of the band the program forms for the
// frame (stages 1 to 3, with the program's order of the equations), timed.
class LapackBand {
 public:
  explicit LapackBand(FrameModel& frame) {
    AnalysisWork work;
    for (int s = 1; s <= 2; ++s) RunAnalysisStage(s, frame, work);
    n_ = work.FreeDofCount;
    w_ = work.BandWidth;
    if (static_cast<double>(n_) * w_ * sizeof(double) > BandLimitBytes) return;
    RunAnalysisStage(3, frame, work);
    band_.assign(work.Band.data(), work.Band.data() + work.Band.size());
    load_.assign(work.CombinedLoad.begin() + 1, work.CombinedLoad.begin() + 1 + n_);
    ready_ = true;
  }
  bool Ready() const { return ready_; }
  int Equations() const { return n_; }
  int BandWidth() const { return w_; }

  // Seconds of dpbtrf and dpbtrs on a fresh copy of the band (the copy untimed).
  double Run() {
    openblas_set_num_threads(1);
    std::vector<double> ab = band_;
    std::vector<double> b = load_;
    int n = n_, kd = w_ - 1, ldab = w_, nrhs = 1, info = 0;
    const auto t0 = Clock::now();
    LAPACK_dpbtrf("L", &n, &kd, ab.data(), &ldab, &info);
    if (info == 0) LAPACK_dpbtrs("L", &n, &kd, &nrhs, ab.data(), &ldab, b.data(), &n, &info);
    const double seconds = Seconds(t0, Clock::now());
    benchmark::DoNotOptimize(b.data());
    return info == 0 ? seconds : -1;
  }

 private:
  int n_ = 0, w_ = 0;
  bool ready_ = false;
  std::vector<double> band_, load_;
};

void SetBandCounters(benchmark::State& state, const LapackBand& lapack) {
  state.counters["equations"] = lapack.Equations();
  state.counters["band_width"] = lapack.BandWidth();
}

// Args: bays, storeys, numbering. Iteration time: the whole run in this
// process (read, calculate, report). Counters: each step's mean time in ms,
// ours and LAPACK's factorisation and solution, and each step over
// dpbtrf + dpbtrs.
void WholeRunSteps(benchmark::State& state) {
  BuildingCase& building =
      Building(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
               static_cast<int>(state.range(2)));
  LapackBand lapack(building.Frame);
  if (!lapack.Ready()) {
    state.SkipWithError("band too wide for this machine");
    return;
  }
  std::array<double, StageCount + 1> stage{};
  double read = 0, report = 0, solveText = 0, solveJson = 0, lapackTime = 0, reportBytes = 0;
  long long runs = 0;
  for (auto _ : state) {
    const double lapackSeconds = lapack.Run();
    if (lapackSeconds < 0) {
      state.SkipWithError("LAPACK could not factorise the band");
      break;
    }
    lapackTime += lapackSeconds;

    const auto t0 = Clock::now();
    FrameModel frame;
    ReadFrameFile(building.FileText, frame);
    const auto t1 = Clock::now();
    std::array<Clock::time_point, StageCount + 2> started{};
    const AnalysisOutcome outcome = AnalyseFrame(frame, [&started](int s, std::string_view) {
      started[static_cast<std::size_t>(s)] = Clock::now();
    });
    const auto t2 = Clock::now();
    if (outcome.Status != AnalysisStatus::Solved) {
      state.SkipWithError("frame not solved");
      break;
    }
    ReportState pages;
    const std::string text = BuildReport(frame, pages, frame.Project.FrameDesignation);
    const auto t3 = Clock::now();
    benchmark::DoNotOptimize(text.data());
    const SolvedResults results = ResultsOfFrame(frame, outcome.Diagnostics);
    DiscardedOutput discarded;
    std::ostream out(&discarded);
    SendSolveText(out, results);
    const auto t4 = Clock::now();
    SendSolveJson(out, results, 0);
    const auto t5 = Clock::now();
    solveText += Seconds(t3, t4);
    solveJson += Seconds(t4, t5);

    started[StageCount + 1] = t2;
    for (int s = 1; s <= StageCount; ++s) {
      stage[static_cast<std::size_t>(s)] +=
          Seconds(started[static_cast<std::size_t>(s)], started[static_cast<std::size_t>(s) + 1]);
    }
    read += Seconds(t0, t1);
    report += Seconds(t2, t3);
    reportBytes = static_cast<double>(text.size());
    state.SetIterationTime(Seconds(t0, t3));
    ++runs;
  }
  if (runs == 0) return;
  const double n = static_cast<double>(runs);
  const double lapackMean = lapackTime / n;
  auto step = [&](const char* name, double total) {
    state.counters[std::string(name) + "_ms"] = 1e3 * total / n;
    state.counters[std::string(name) + "_per_lapack"] = total / n / lapackMean;
  };
  step("read", read);
  for (int s = 1; s <= StageCount; ++s) {
    step(("stage" + std::to_string(s)).c_str(), stage[static_cast<std::size_t>(s)]);
  }
  step("report", report);
  step("solve_text", solveText);
  step("solve_json", solveJson);
  state.counters["lapack_ms"] = 1e3 * lapackMean;
  state.counters["report_MB"] = reportBytes / 1e6;
  SetBandCounters(state, lapack);
}

// The built program, its arguments and where its standard output goes.
struct ProcessFigures {
  double WallSeconds = 0;
  double CpuSeconds = 0;
  double PeakMiB = 0;
  int Status = -1;
};

// The commands are run by a small process forked before the benchmark holds
// any frame: the peak memory that the system gives for a process counts the
// memory of the process it was forked from, so a child of the benchmark itself
// would show the benchmark's frames and bands as its own.
class Launcher {
 public:
  // Forks the launcher; call first in main.
  static void Start() {
    int requests[2], answers[2];
    if (::pipe(requests) != 0 || ::pipe(answers) != 0) std::abort();
    const pid_t pid = ::fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
      ::close(requests[1]);
      ::close(answers[0]);
      Serve(requests[0], answers[1]);
      ::_exit(0);
    }
    ::close(requests[0]);
    ::close(answers[1]);
    toLauncher_ = requests[1];
    fromLauncher_ = answers[0];
  }

  // Runs the program with standard output to the file output.
  static ProcessFigures Run(const std::vector<std::string>& arguments, const std::string& output) {
    std::string request;
    for (const std::string& a : arguments) request += a + '\0';
    request += output;
    const auto size = static_cast<std::uint32_t>(request.size());
    ProcessFigures figures;
    if (!WriteAll(toLauncher_, &size, sizeof size) ||
        !WriteAll(toLauncher_, request.data(), request.size()) ||
        !ReadAll(fromLauncher_, &figures, sizeof figures)) {
      figures.Status = -1;
    }
    return figures;
  }

 private:
  static bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t n = ::write(fd, bytes, size);
      if (n <= 0) return false;
      bytes += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  static bool ReadAll(int fd, void* data, std::size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
      const ssize_t n = ::read(fd, bytes, size);
      if (n <= 0) return false;
      bytes += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  static void Serve(int requests, int answers) {
    for (;;) {
      std::uint32_t size = 0;
      if (!ReadAll(requests, &size, sizeof size)) return;
      std::string request(size, '\0');
      if (!ReadAll(requests, request.data(), size)) return;
      std::vector<std::string> parts;
      for (std::size_t at = 0;;) {
        const std::size_t end = request.find('\0', at);
        parts.push_back(request.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
      }
      const std::string output = parts.back();
      parts.pop_back();
      const ProcessFigures figures = RunChild(parts, output);
      if (!WriteAll(answers, &figures, sizeof figures)) return;
    }
  }

  static ProcessFigures RunChild(const std::vector<std::string>& arguments,
                                 const std::string& output) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ProcessFigures figures;
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) return figures;
    if (pid == 0) {
      const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) ::_exit(127);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) return figures;
    figures.WallSeconds = Seconds(t0, Clock::now());
    figures.CpuSeconds =
        static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    figures.PeakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    figures.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return figures;
  }

  static inline int toLauncher_ = -1;
  static inline int fromLauncher_ = -1;
};

enum Command { SolveText = 0, SolveJson = 1, Report = 2 };

// Args: bays, storeys, numbering, command (0 solve, 1 solve --json, 2 report).
// Iteration time: the process's wall time; LAPACK runs on the same band in the
// same iteration, in turn before and after it. Counters: wall, processor time
// and peak memory of the process, dpbtrf + dpbtrs, and the wall time over it.
void WholeSolveProcess(benchmark::State& state) {
  BuildingCase& building =
      Building(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
               static_cast<int>(state.range(2)));
  LapackBand lapack(building.Frame);
  if (!lapack.Ready()) {
    state.SkipWithError("band too wide for this machine");
    return;
  }
  const auto command = static_cast<Command>(state.range(3));
  std::vector<std::string> arguments = {KESTREL_BINARY, command == Report ? "report" : "solve",
                                        building.FileName};
  if (command == SolveJson) arguments.emplace_back("--json");
  const std::string output = (TemporaryDirectory() / "output").string();
  double wall = 0, cpu = 0, peak = 0, lapackTime = 0, bytes = 0;
  long long runs = 0;
  for (auto _ : state) {
    const bool lapackFirst = runs % 2 == 1;
    double lapackSeconds = lapackFirst ? lapack.Run() : 0;
    const ProcessFigures figures = Launcher::Run(arguments, output);
    if (!lapackFirst) lapackSeconds = lapack.Run();
    if (figures.Status != 0 || lapackSeconds < 0) {
      state.SkipWithError("the program or LAPACK failed");
      break;
    }
    state.SetIterationTime(figures.WallSeconds);
    wall += figures.WallSeconds;
    cpu += figures.CpuSeconds;
    peak = std::max(peak, figures.PeakMiB);
    lapackTime += lapackSeconds;
    ++runs;
  }
  if (runs == 0) return;
  std::error_code error;
  bytes = static_cast<double>(fs::file_size(output, error));
  const double n = static_cast<double>(runs);
  state.counters["wall_ms"] = 1e3 * wall / n;
  state.counters["cpu_ms"] = 1e3 * cpu / n;
  state.counters["peak_MiB"] = peak;
  state.counters["lapack_ms"] = 1e3 * lapackTime / n;
  state.counters["wall_per_lapack"] = wall / lapackTime;
  state.counters["output_MB"] = bytes / 1e6;
  state.counters["file_MB"] = static_cast<double>(building.FileText.size()) / 1e6;
  SetBandCounters(state, lapack);
}

// bays, storeys: 100 x 150 (15 251 joints, 30 150 members, band 306 floor by
// floor) and 20 x 780 (16 401 joints, 31 980 members, band 66), the largest
// buildings of each kind under the limit of 32 000 members; 10 x 100 for scale.
void StepArguments(benchmark::internal::Benchmark* b) {
  b->Args({10, 100, FloorByFloor});
  b->Args({100, 150, FloorByFloor});
  for (int numbering : {FloorByFloor, ColumnLines, AtRandom}) b->Args({20, 780, numbering});
}

void ProcessArguments(benchmark::internal::Benchmark* b) {
  for (int command : {SolveText, SolveJson, Report}) {
    b->Args({10, 100, FloorByFloor, command});
    b->Args({100, 150, FloorByFloor, command});
    for (int numbering : {FloorByFloor, ColumnLines, AtRandom}) {
      b->Args({20, 780, numbering, command});
    }
  }
}

BENCHMARK(WholeRunSteps)
    ->Apply(StepArguments)
    ->ArgNames({"bays", "storeys", "numbering"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WholeSolveProcess)
    ->Apply(ProcessArguments)
    ->ArgNames({"bays", "storeys", "numbering", "command"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel

int main(int argc, char** argv) {
  kestrel::Launcher::Start();  // before any frame is built
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
