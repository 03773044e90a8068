// Frames and helpers shared by the report tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "model/frame_model.h"

namespace kestrel::testing {

// A frame of the given size, storage reset: joint j at (j, 2j); member m from
// joint m to the next; loadsPerMember[m - 1] uniform loads on member m; the
// listed joints restrained against rotation only.
inline FrameModel GeneratedFrame(int joints, const std::vector<int>& loadsPerMember,
                                 const std::vector<int>& restrainedJoints) {
  FrameModel frame;
  frame.JointCount = static_cast<float>(joints);
  frame.MemberCount = static_cast<float>(loadsPerMember.size());
  frame.DofCount = static_cast<float>(3 * joints);
  ResetFrameStorage(frame);
  for (int j = 1; j <= joints; ++j) {
    frame.JointX[j] = static_cast<float>(j);
    frame.JointY[j] = static_cast<float>(2 * j);
  }
  for (int m = 1; m <= static_cast<int>(loadsPerMember.size()); ++m) {
    frame.MemberEnd1[m] = static_cast<float>((m - 1) % joints + 1);
    frame.MemberEnd2[m] = static_cast<float>(m % joints + 1);
    frame.MemberLoadCount[m] = static_cast<float>(loadsPerMember[m - 1]);
    for (int k = 1; k <= loadsPerMember[m - 1]; ++k) {
      frame.MemberLoads[m][k] = MemberLoad{2, static_cast<float>(-k), 0, 1};
    }
  }
  for (int j : restrainedJoints) frame.DofRestrained[DofsOf(j).Rotation] = 1;
  return frame;
}

// A portal frame of 20 by 12 as the golden report shows it: fixed at joint 1,
// pinned at joint 4, a sway load at joint 2, a load at joint 3, a uniform and a
// point load on the beam, which is pinned at its end 2; results filled in as a
// calculation leaves them.
inline FrameModel PortalFrame() {
  FrameModel frame;
  ProjectInfo& project = frame.Project;
  project.ProjectName = "Warehouse portal frame";
  project.ProjectLocation = "Leeds";
  project.ProjectCode = "P-1042";
  project.DesignerName = "J. Smith";
  project.ProjectDate = "12 March 1991";
  project.FrameDesignation = "Frame A";
  frame.JointCount = 4;
  frame.MemberCount = 3;
  frame.SupportedJointCount = 2;
  frame.SupportRestraintCount = 5;
  frame.ElasticModulus = 29000;
  frame.DofCount = 12;
  frame.FreeDofCount = 7;
  ResetFrameStorage(frame);
  const float x[] = {0, 0, 0, 20, 20};
  const float y[] = {0, 0, 12, 12, 0};
  for (int j = 1; j <= 4; ++j) {
    frame.JointX[j] = x[j];
    frame.JointY[j] = y[j];
  }
  for (int d : {1, 2, 3, 10, 11}) frame.DofRestrained[d] = 1;
  frame.DofLoad[DofsOf(2).X] = 5;
  frame.DofLoad[DofsOf(3).Y] = -2.5f;
  const float end1[] = {0, 1, 2, 3}, end2[] = {0, 2, 3, 4};
  const float inertia[] = {0, 100, 250.5f, 100}, area[] = {0, 10, 12.25f, 10};
  for (int m = 1; m <= 3; ++m) {
    frame.MemberEnd1[m] = end1[m];
    frame.MemberEnd2[m] = end2[m];
    frame.MemberInertia[m] = inertia[m];
    frame.MemberArea[m] = area[m];
  }
  frame.MemberPinned[2].End2 = 1;
  frame.MemberLoadCount[2] = 2;
  frame.MemberLoads[2][1] = MemberLoad{2, -40, 0, 20};
  frame.MemberLoads[2][2] = MemberLoad{1, -10, 10, 0};
  frame.MemberLoads[2][3] = MemberLoad{5, 99, 99, 99};  // beyond the count: never printed
  ComputeMemberGeometry(frame);

  const float shift[] = {0,        0,        0,        0.0123456f, -0.00004f, -0.00123456f,
                         0.01234f, -0.0003f, 0.00051f, 0,          0,         0.0021f};
  for (int d = 1; d <= 12; ++d) frame.JointDisplacement[d] = shift[d - 1];
  frame.MemberEndForce[1] = {0, 26.75f, -3.5f, -21.125f, -26.75f, 3.5f, -20.875f};
  frame.MemberEndForce[2] = {0, 1.5f, 23.25f, 20.875f, -1.5f, 26.75f, 0};
  frame.MemberEndForce[3] = {0, 26.75f, 1.5f, 0, -26.75f, -1.5f, -18};
  const float reaction[] = {-3.5f, 23.25f, 21.125f, 0, 0, 0, 0, 0, 0, -1.5f, 26.75f, 0};
  for (int d = 1; d <= 12; ++d) frame.SupportReaction[d] = reaction[d - 1];
  frame.SupportJointList[1] = 1;
  frame.SupportJointList[2] = 4;
  frame.RestrainedJointCount = 2;
  return frame;
}

// The report cut into pages, each page into its lines. Every line must end in
// CR LF and every page (the last one too) in a form feed.
inline std::vector<std::vector<std::string>> ReportPages(std::string_view report) {
  std::vector<std::vector<std::string>> pages;
  EXPECT_TRUE(!report.empty() && report.back() == '\f') << "the report ends in a form feed";
  while (!report.empty()) {
    const std::size_t feed = report.find('\f');
    std::string_view page = report.substr(0, feed);
    report.remove_prefix(feed == std::string_view::npos ? report.size() : feed + 1);
    std::vector<std::string> lines;
    while (!page.empty()) {
      const std::size_t end = page.find("\r\n");
      EXPECT_NE(end, std::string_view::npos) << "a line without CR LF";
      if (end == std::string_view::npos) break;
      lines.emplace_back(page.substr(0, end));
      EXPECT_EQ(lines.back().find_first_of("\r\n\f"), std::string::npos);
      page.remove_prefix(end + 2);
    }
    pages.push_back(lines);
  }
  return pages;
}

// The body lines of a report, page after page: between the nine header lines
// and the five footer lines of each page, less the padding. A page that is not
// the last is padded with exactly one blank line; the last page's body ends in
// a line that is not blank.
inline std::vector<std::string> ReportBodyLines(
    const std::vector<std::vector<std::string>>& pages) {
  std::vector<std::string> body;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::vector<std::string>& page = pages[p];
    EXPECT_GE(page.size(), 15u) << "page " << p + 1;
    if (page.size() < 15) continue;
    auto first = page.begin() + 9, last = page.end() - 5;
    if (p + 1 < pages.size()) {
      EXPECT_EQ(*(last - 1), "") << "page " << p + 1 << " is padded with one blank line";
      body.insert(body.end(), first, last - 1);
    } else {
      while (last != first && (last - 1)->empty()) --last;
      body.insert(body.end(), first, last);
    }
  }
  return body;
}

}  // namespace kestrel::testing
