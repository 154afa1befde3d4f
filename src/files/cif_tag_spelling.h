/// @file
/// @brief The dotted tag spellings of current dictionaries (_cell.length_a)
/// read as the underscore spellings the reader searches for (_cell_length_a).
#pragma once

#include <cstddef>

namespace zelka {

/// Rewrites, in place, the dot that ends a known category name at the start of
/// a tag ("_cell." -> "_cell_"), so that every later search finds the tag by
/// its underscore form. Both spellings have the same length: no position in
/// the text moves. Tags of other categories are left alone.
void RespellDottedTags(char* text, std::size_t length);

}  // namespace zelka
