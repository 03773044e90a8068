// Runs of the whole dialogue in a folder of its own that holds PORTAL.FRM (the
// portal of the golden report) and SWAY.FRM (the same portal without its fixed
// support at joint 1: a mechanism), the printer writing printed.prn there.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <functional>

#include "app/main_loop.h"
#include "persistence/frame_file.h"
#include "report/report_fixtures.h"
#include "support/test_support.h"

namespace kestrel::testing {

class PortalRunTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ::setenv("KESTREL_PRINTER", "printed.prn", 1);
    std::ofstream("PORTAL.FRM", std::ios::binary) << FrameFileText(PortalFrame());
    FrameModel mechanism = PortalFrame();
    for (int d = 1; d <= 3; ++d) mechanism.DofRestrained[d] = 0;  // only the pin at joint 4
    std::ofstream("SWAY.FRM", std::ios::binary) << FrameFileText(mechanism);
  }
  void TearDown() override { ::unsetenv("KESTREL_PRINTER"); }

  // A new run: the disclaimer accepted, then the keys; it stops where they run out.
  static ProgramState RunUntilOutOfKeys(const std::function<void()>& keys) {
    ResetScreenState();
    ProgramState state;
    TypeKeys("y");
    keys();
    EXPECT_TRUE(RunsOutOfKeys([&] { RunProgram(state); }));
    return state;
  }

  TempDirectory temp_{"kestrel-portal-run-", true};
};

}  // namespace kestrel::testing
