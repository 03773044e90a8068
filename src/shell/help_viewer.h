#pragma once

namespace kestrel {

// Pages forward through the help file "kst.hlp".
void HelpViewer();

}  // namespace kestrel
