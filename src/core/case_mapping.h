// Case mapping of names and keys in code page 437: a-z and A-Z, and the seven
// letter pairs ä Ä, ö Ö, ü Ü, é É, ñ Ñ, å Å, ç Ç; every other byte is unchanged.
#pragma once

namespace kestrel {

char UpperCase437(char c);
char LowerCase437(char c);

}  // namespace kestrel
