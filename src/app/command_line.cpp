/*
 * Sets up a CLI11 parser with one optional FILE and four subcommands, parses the arguments, then
 * takes a single way out: help or version text, a usage error, a subcommand's Run, or the
 * interactive start. The subcommands are registered before parsing, and afterwards their Options
 * pointers tell which one was parsed. Output goes only to the two streams passed in, and the
 * result is an exit status unless a noted signal ends the run by exception.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/command_support.h"
#include "app/convert_command.h"
#include "app/plot_command.h"
#include "app/report_command.h"
#include "app/solve_command.h"
#include "core/interrupt.h"
#include "core/startup.h"
#include "disk/frame_disk.h"
#include "platform/console.h"
#include "platform/signals.h"

namespace kestrel {
namespace {

std::string ProgramDescription() {
  return std::string(ProductName) + " " + std::string(VersionText) +
         " - linear static analysis of plane rigid frames by the stiffness method.\n"
         "Without a command: the full-screen program (a terminal of 80x25 or more),\n"
         "with FILE loaded after the disclaimer as \"Get Description from Disk\" loads it.";
}

}  // namespace

int RunCommandLine(int argc, const char* const argv[], const InteractiveStart& interactive,
                   std::ostream& out, std::ostream& err) {
  CLI::App app(ProgramDescription(), "kestrel");
  app.footer(HelpFooter);
  app.set_version_flag("-V,--version", "kestrel " + std::string(VersionText),
                       "Print the version and exit");
  app.require_subcommand(0, 1);

  std::string openFile;
  CLI::Option* openOption =
      app.add_option("FILE", openFile, "Frame file to open after the disclaimer (not a model file)")
          ->type_name("");

  const Subcommand commands[] = {AddSolveCommand(app), AddReportCommand(app), AddPlotCommand(app),
                                 AddConvertCommand(app)};
  auto commandParsed = [&commands] {
    return std::any_of(std::begin(commands), std::end(commands),
                       [](const Subcommand& c) { return c.Options->parsed(); });
  };

  try {
    app.parse(argc, argv);
    // With "kestrel a solve b", FILE takes "a" and solve is parsed too; throwing here, inside the
    // try, gives that mix the same usage report as any other parse error.
    if (openOption->count() > 0 && commandParsed()) {
      throw CLI::ExtrasError(std::vector<std::string>{openFile});
    }
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return out.flush() ? StatusSuccess : StatusFailed;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    return out.flush() ? StatusSuccess : StatusFailed;
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << '\n';
    return out.flush() ? StatusSuccess : StatusFailed;
  } catch (const CLI::ParseError& e) {
    // CLI11's help and version exceptions also derive from ParseError, so their handlers must stay
    // ahead of this one.
    Say(err, e.what());
    Say(err, "run \"kestrel --help\" for the usage");
    return StatusUsage;
  }

  for (const Subcommand& command : commands) {
    if (!command.Options->parsed()) continue;
    // A terminating signal ends the command at its next look, its temporary
    // file removed, and then leaves here as ExitRequested.
    const TerminatingSignalsNoted noted;
    const int status = command.Run(out, err);
    // Catches a signal noted after the command's own last look, so that its status is not returned
    // as if nothing had happened.
    CheckInterrupted();
    return status;
  }
  if (openOption->count() == 0) return interactive({});
  // An unreadable file also gives false here and goes on to the interactive program, whose loading
  // then reports it.
  if (IsModelFile(openFile)) {
    return Usage(err, openFile +
                          " is a model file; the full-screen program reads frame files only: "
                          "make frame files of it with \"kestrel convert " +
                          openFile + " -o DIR/\"");
  }
  return interactive([openFile](ProgramState& state) {
    ClearScreen();
    LoadFrameFile(state.Frame, state.Progress, openFile);
  });
}

}  // namespace kestrel
