#include "platform/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/errors.h"
#include "core/interrupt.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FileContents;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv("KESTREL_PRINTER"); }
  void TearDown() override { ::unsetenv("KESTREL_PRINTER"); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The code of the run-time error that body raises, or 0.
  template <class Body>
  static int ErrorCodeOf(Body&& body) {
    try {
      body();
    } catch (const RunTimeError& e) {
      return e.Code;
    }
    return 0;
  }

  testing::TempDirectory temp_{"kestrel-printer-", true};
  const fs::path& dir_ = temp_.Path();
};

TEST_F(PrinterTest, DestinationIsKestrelPrnUnlessTheVariableNamesOne) {
  EXPECT_EQ(PrinterDestination(), "KESTREL.PRN");
  ::setenv("KESTREL_PRINTER", "", 1);
  EXPECT_EQ(PrinterDestination(), "KESTREL.PRN");
  ::setenv("KESTREL_PRINTER", "|lp -d office", 1);
  EXPECT_EQ(PrinterDestination(), "|lp -d office");
}

TEST_F(PrinterTest, SuccessivePrintoutsPileUpInTheFileOfTheCurrentDirectory) {
  for (const char* page : {"first\r\n\f", "second\r\n\f"}) {
    Printer printer(PrinterDestination());
    printer.Write(page);
    printer.Close();
  }
  EXPECT_EQ(FileContents(Path("KESTREL.PRN")), "first\r\n\fsecond\r\n\f");
}

TEST_F(PrinterTest, BytesArePipedToTheCommandWhichIsWaitedFor) {
  {
    Printer printer("|cat > piped.txt; sleep 0.2; echo done > finished");
    printer.Write("line 1\r\n");
    printer.Write(std::string(200000, 'x'));  // more than a pipe holds
    printer.Close();
    EXPECT_EQ(FileContents(Path("finished")), "done\n");  // Close waited for the whole command
  }
  const std::string piped = FileContents(Path("piped.txt"));
  EXPECT_EQ(piped.size(), 8u + 200000u);
  EXPECT_EQ(piped.substr(0, 8), "line 1\r\n");
}

TEST_F(PrinterTest, DestinationsThatFailRaiseThePrinterCodes) {
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(::mkfifo(Path("unread").c_str(), 0600), 0);
  struct Case {
    const char* Destination;
    int Code;
  };
  const Case cases[] = {
      {"no-such-dir/KESTREL.PRN", ErrDeviceIo},       // cannot be opened
      {"folder", ErrDeviceIo},                        // a directory
      {"unread", ErrDeviceIo},                        // a FIFO nobody reads: no hang
      {"/dev/full", ErrOutOfPaper},                   // a device that reports no room
      {"|exit 3", ErrDeviceIo},                       // the command fails
      {"|cat > /dev/null; kill -9 $$", ErrDeviceIo},  // the command is killed
      {"|head -c 10 > /dev/null", ErrDeviceIo},       // the command stops reading
      {"|", ErrDeviceIo},                             // no command: it would print nothing
      {"| \t ", ErrDeviceIo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Destination);
    EXPECT_EQ(ErrorCodeOf([&] {
                Printer printer(c.Destination);
                for (int i = 0; i < 20; ++i) printer.Write(std::string(100000, 'x'));
                printer.Close();
              }),
              c.Code);
  }
}

TEST_F(PrinterTest, FailureKeepsWhatWasSentAndTheProgramSurvivesABrokenPipe) {
  const int code = ErrorCodeOf([&] {
    Printer printer("|head -c 5 > head.txt");
    printer.Write("page 1\f");
    for (int i = 0; i < 100; ++i) printer.Write(std::string(100000, 'x'));
  });
  EXPECT_EQ(code, ErrDeviceIo);
  EXPECT_EQ(FileContents(Path("head.txt")), "page ");
  // SIGPIPE is back to what it was once the printer is gone.
  struct sigaction now {};
  ::sigaction(SIGPIPE, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(PrinterTest, ErrorRouteClosesThePipeAndWaitsForTheCommand) {
  try {
    Printer printer("|cat > piped.txt; sleep 0.2; echo done > finished");
    printer.Write("half a page\r\n");
    RaiseError(ErrDivisionByZero, 1);  // some failure while the report is printing
  } catch (const RunTimeError&) {
  }
  EXPECT_EQ(FileContents(Path("piped.txt")), "half a page\r\n");
  EXPECT_EQ(FileContents(Path("finished")), "done\n");
}

TEST_F(PrinterTest, CommandThatStopsTakingThePrintoutTimesOutAndIsEnded) {
  int code = ErrorCodeOf([&] {
    Printer printer("|echo $$ > pid; exec sleep 30", 300);
    for (int i = 0; i < 100; ++i) printer.Write(std::string(100000, 'x'));
  });
  EXPECT_EQ(code, ErrDeviceTimeout);
  const pid_t pid = std::stoi(FileContents(Path("pid")));
  EXPECT_EQ(::kill(pid, 0), -1);  // gone, and reaped: no zombie left
  EXPECT_EQ(errno, ESRCH);

  // A command that takes everything but never finishes times out at Close.
  code = ErrorCodeOf([&] {
    Printer printer("|cat > /dev/null; exec sleep 30", 300);
    printer.Write("all of it");
    printer.Close();
  });
  EXPECT_EQ(code, ErrDeviceTimeout);
}

// A terminating signal ends a wait for the printer long before its time-out:
// a command that takes nothing, and one that does not finish, are ended and
// the program leaves with the signal's status.
TEST_F(PrinterTest, ATerminatingSignalEndsTheWaitAndTheCommand) {
  struct Case {
    std::string Command;
    bool CloseAfterWriting;  // the wait is at Close, not at Write
  };
  const Case cases[] = {{"|echo $$ > pid; exec sleep 30", false},
                        {"|echo $$ > pid; cat > /dev/null; exec sleep 30", true}};
  for (const Case& c : cases) {
    int status = 0;
    std::thread signal([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      NoteInterrupt(SIGTERM);
    });
    const auto start = std::chrono::steady_clock::now();
    try {
      Printer printer(c.Command);
      if (c.CloseAfterWriting) {
        printer.Write("all of it");
        printer.Close();
      } else {
        for (int i = 0; i < 100; ++i) printer.Write(std::string(100000, 'x'));
      }
    } catch (const ExitRequested& request) {
      status = request.Status;
    }
    signal.join();
    ClearInterrupt();
    EXPECT_EQ(status, 128 + SIGTERM) << c.Command;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
        << "well before the 30 s time-out";
    const pid_t pid = std::stoi(FileContents(Path("pid")));
    EXPECT_EQ(::kill(pid, 0), -1) << "the command is ended and reaped";
    EXPECT_EQ(errno, ESRCH);
  }
}

}  // namespace
}  // namespace kestrel
