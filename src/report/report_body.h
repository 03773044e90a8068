// The report body: the frame as entered, then the four result tables.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/frame_model.h"
#include "report/report_pages.h"

namespace kestrel {

// Receives one body line as printed: the left margin and the content, without
// the line end; an empty text for an empty line.
using ReportLineOut = std::function<void(std::string_view line)>;

// Counts, modulus, joints, members and their loads, each section with its
// headings and an empty line after it.
void FrameDescriptionLines(const FrameModel& frame, const ReportLineOut& out);

// Joint displacements, member axial and shear end forces, member end moments
// and support reactions (joints with at least one restraint), as last calculated.
void ResultTableLines(const FrameModel& frame, const ReportLineOut& out);
std::vector<std::string> ResultTableLines(const FrameModel& frame);

// Prints the whole body, every line through NextReportLine; while the job's
// results are not current, StaleResultsNotice stands alone on the line before
// the first results table.
void PrintReportBody(ReportJob& job);

}  // namespace kestrel
