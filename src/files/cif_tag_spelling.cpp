#include "files/cif_tag_spelling.h"

#include <cstring>
#include <string_view>

namespace zelka {

namespace {

/// The categories whose items the reader uses, each as "_category." (the
/// dotted spelling) standing for "_category_".
constexpr std::string_view DottedCategories[] = {
    "_cell.",        "_space_group.",   "_space_group_symop.", "_symmetry.",
    "_symmetry_equiv.", "_atom_site.", "_atom_site_aniso.",   "_refln.",
};

}  // namespace

void RespellDottedTags(char* text, std::size_t length) {
  for (std::size_t p = 0; p + 1 < length; ++p) {
    if (text[p] != '_' || (p > 0 && text[p - 1] != ' ' && text[p - 1] != '\n' && text[p - 1] != '\r'))
      continue;
    for (std::string_view category : DottedCategories) {
      if (p + category.size() <= length &&
          std::memcmp(text + p, category.data(), category.size()) == 0) {
        text[p + category.size() - 1] = '_';
        break;
      }
    }
  }
}

}  // namespace zelka
