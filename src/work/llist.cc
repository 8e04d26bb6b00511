#include "work/llist.h"

#include <cstring>

namespace qvx {

int CompName(std::string_view a, std::string_view b) {
  // The program never changes the locale, so collation is byte order:
  // unsigned bytes, upper case before lower case, a prefix first.
  size_t n = a.size() < b.size() ? a.size() : b.size();
  int r = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (r != 0) {
    return r < 0 ? -1 : 1;
  }
  if (a.size() == b.size()) {
    return 0;
  }
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace qvx
