// Placeholder until this command is built: returns to the main menu at once.
#include "fileselector/file_selector.h"

namespace kestrel {

int FileSelector(std::string&, const std::string&) { return 1; }

}  // namespace kestrel
