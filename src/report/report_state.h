#pragma once

#include "core/startup.h"

namespace kestrel {

// What the printed report keeps for the whole run.
struct ReportState {
  int PageNumber = StartingPageNumber;  // the page being printed, carried across printouts
};

}  // namespace kestrel
