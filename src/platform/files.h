// File services beyond plain reading: replacing a file safely and renaming
// without replacing.
#pragma once

#include <string>
#include <string_view>

namespace kestrel {

// Writes bytes to a temporary file in the directory of path, flushes it to disk
// and renames it over path, so that a failure (full disk, write-protected
// directory, bad name) leaves any previous file of that name intact. The
// temporary file is removed on failure. Raises the run-time error for the
// operating-system error at location.
void ReplaceFileContents(const std::string& path, std::string_view bytes, int location);

// Renames from to to; fails with error 58 (file already exists) when to exists,
// never replacing it.
void RenameNoReplace(const std::string& from, const std::string& to, int location);

}  // namespace kestrel
