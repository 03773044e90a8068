/*
 * Runs outside programs and turns their output into values that tests can compare, and measures
 * how far two images differ. The PDF and SVG queries go through RunTool, which hands back exit
 * status and captured text, and they then search that text for the field, tag or word they need.
 * Images take a separate path: DecodePng has cairo read the bytes from memory and reduces each
 * pixel to one darkness value, and Compare works on those values block by block.
 */
#include "support/picture_checks.h"

#include <cairo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>

#include "support/test_files.h"

extern char** environ;

namespace kestrel::testing {

// Output goes to files in a temporary directory, not pipes, so a tool that writes a lot to both
// streams cannot block while this process waits for it. The command needs at least one element,
// the program itself.
ToolRun RunTool(const std::vector<std::string>& command) {
  ToolRun run;
  TempDirectory dir("kestrel-tool-");
  const std::string out = (dir.Path() / "out").string(), err = (dir.Path() / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // argv needs writable char pointers, so they point into this local copy, which must not change
  // or go away before the spawn.
  std::vector<std::string> strings = command;
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, hence strerror(spawned) and not errno. Status
  // keeps its -1 here.
  if (spawned != 0) {
    run.Err = command[0] + ": " + std::strerror(spawned);
    return run;
  }
  int status = 0;
  // A signal handled in this process can interrupt the wait; without the retry, status would be
  // read before the child had set it.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.Out = FileContents(out);
  run.Err = FileContents(err);
  return run;
}

bool ToolExists(const std::string& program) {
  return RunTool({"sh", "-c", "command -v " + program}).Status == 0;
}

bool IsSvgDocument(const std::string& path, std::string& why) {
  // A parse error ends python3 with a traceback and a nonzero status; sys.exit with a string
  // prints it to standard error and exits with 1. Either way the reason arrives in Err. The tag
  // compared includes the namespace, so a bare svg root without it is refused.
  const ToolRun run = RunTool(
      {"python3", "-c",
       "import sys, xml.etree.ElementTree as E\n"
       "root = E.parse(sys.argv[1]).getroot()\n"
       "sys.exit(0 if root.tag == '{http://www.w3.org/2000/svg}svg' else 'root: ' + root.tag)\n",
       path});
  why = run.Err;
  return run.Status == 0;
}

namespace {

// Takes the first line that begins with the field and a colon, so "Pages:   3" yields "3". Empty
// when no line matches, as when the tool did not start.
std::string InfoField(const std::string& path, const std::string& field) {
  std::istringstream lines(RunTool({"pdfinfo", path}).Out);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(field + ":")) return Squeezed(line.substr(field.size() + 1));
  }
  return {};
}

}  // namespace

int PdfPageCount(const std::string& path) {
  const std::string pages = InfoField(path, "Pages");
  return pages.empty() ? -1 : std::stoi(pages);
}

std::string PdfPageSize(const std::string& path) { return InfoField(path, "Page size"); }

std::string PdfText(const std::string& path, int page) {
  std::vector<std::string> command = {"pdftotext", "-layout"};
  if (page > 0) {
    // The same number is given as first and last page, so page 2 becomes "-f 2 -l 2".
    for (const char* option : {"-f", "-l"}) {
      command.push_back(option);
      command.push_back(std::to_string(page));
    }
  }
  command.push_back(path);
  command.push_back("-");
  return RunTool(command).Out;
}

namespace {

std::string Unescaped(std::string text) {
  // The ampersand entity comes last: "&amp;lt;" must end as the text "&lt;", and replacing it
  // first would turn it into "<".
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities) {
    for (std::size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + 1)) {
      text.replace(at, std::strlen(entity), plain);
    }
  }
  return text;
}

double Attribute(const std::string& tag, const std::string& name) {
  const std::size_t at = tag.find(name + "=\"");
  // The offset skips the name, the equals sign and the opening quote; stod then stops at the
  // closing quote. A missing attribute counts as 0.
  return at == std::string::npos ? 0 : std::stod(tag.substr(at + name.size() + 2));
}

}  // namespace

std::vector<PdfWord> PdfWords(const std::string& path) {
  const std::string html = RunTool({"pdftotext", "-bbox", path, "-"}).Out;
  std::vector<PdfWord> words;
  int page = 0;
  std::size_t at = 0;
  while ((at = html.find('<', at)) != std::string::npos) {
    const std::size_t end = html.find('>', at);
    if (end == std::string::npos) break;
    const std::string tag = html.substr(at, end - at + 1);
    if (tag.starts_with("<page ")) ++page;
    if (tag.starts_with("<word ")) {
      const std::size_t close = html.find("</word>", end);
      PdfWord w;
      w.Page = page;
      w.Text = Unescaped(html.substr(end + 1, close - end - 1));
      w.X0 = Attribute(tag, "xMin");
      w.Y0 = Attribute(tag, "yMin");
      w.X1 = Attribute(tag, "xMax");
      w.Y1 = Attribute(tag, "yMax");
      words.push_back(std::move(w));
    }
    // Scanning resumes inside the word's text, whose own "<" is escaped, so the next tag found is
    // the closing one, which matches neither test.
    at = end + 1;
  }
  return words;
}

std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t';
    // Leading blanks and repeats are dropped here, leaving at most one at the end for the loop
    // below. Line breaks are kept.
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

double Picture::MeanInk() const {
  double sum = 0;
  for (double ink : Ink) sum += ink;
  return Ink.empty() ? 0 : sum / static_cast<double>(Ink.size());
}

namespace {

struct PngSource {
  const std::string* Bytes;
  std::size_t At = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* source = static_cast<PngSource*>(closure);
  // A read is all or nothing. At never passes the size, so the unsigned subtraction cannot wrap.
  if (source->Bytes->size() - source->At < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, source->Bytes->data() + source->At, length);
  source->At += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Picture DecodePng(const std::string& bytes) {
  PngSource source{&bytes};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPng, &source);
  Picture picture;
  // On failure cairo returns a surface in an error state, not null, so it is still destroyed
  // below.
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    picture.Width = cairo_image_surface_get_width(surface);
    picture.Height = cairo_image_surface_get_height(surface);
    // Rows may be padded, so they are stepped by stride, not by four times the width.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    picture.Ink.resize(static_cast<std::size_t>(picture.Width) * picture.Height);
    for (int y = 0; y < picture.Height; ++y) {
      for (int x = 0; x < picture.Width; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, data + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, 4);
        // Premultiplied ARGB (or RGB with no alpha): over white, then darkness.
        const double a = format == CAIRO_FORMAT_ARGB32 ? ((pixel >> 24) & 0xFF) / 255.0 : 1;
        // Colours are already multiplied by alpha, so white adds just 1 - a: black at alpha 0.5
        // gives 0.5 per channel and ink 0.5.
        const double r = ((pixel >> 16) & 0xFF) / 255.0 + (1 - a);
        const double g = ((pixel >> 8) & 0xFF) / 255.0 + (1 - a);
        const double b = (pixel & 0xFF) / 255.0 + (1 - a);
        picture.Ink[static_cast<std::size_t>(y) * picture.Width + x] =
            std::clamp(1 - (0.299 * r + 0.587 * g + 0.114 * b), 0.0, 1.0);
      }
    }
  }
  cairo_surface_destroy(surface);
  return picture;
}

PictureDifference Compare(const Picture& a, const Picture& b, int block) {
  PictureDifference d;
  // Pictures that cannot be compared keep the defaults of 1, the largest difference.
  if (a.Width != b.Width || a.Height != b.Height || a.Ink.empty() || block < 1) return d;
  int blocks = 0, apart = 0;
  double total = 0;
  for (int y0 = 0; y0 < a.Height; y0 += block) {
    for (int x0 = 0; x0 < a.Width; x0 += block) {
      double inkA = 0, inkB = 0;
      int n = 0;
      // Blocks at the right and bottom edges are cut short: width 10 with block 4 gives 4, 4 and
      // 2. n counts the pixels really visited.
      for (int y = y0; y < std::min(y0 + block, a.Height); ++y) {
        for (int x = x0; x < std::min(x0 + block, a.Width); ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * a.Width + x;
          inkA += a.Ink[i];
          inkB += b.Ink[i];
          ++n;
        }
      }
      // Ink is summed before subtracting, so a stroke shifted within its block cancels out.
      const double diff = std::fabs(inkA - inkB) / n;
      total += diff;
      ++blocks;
      // In an 8 x 8 block, 6 more black pixels (0.094) count as apart, 5 (0.078) do not.
      if (diff > 0.08) ++apart;
    }
  }
  d.BlocksApart = static_cast<double>(apart) / blocks;
  d.MeanDifference = total / blocks;
  return d;
}

}  // namespace kestrel::testing
