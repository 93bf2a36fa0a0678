// Splitting a document that is too long for one reader document into consecutive parts.
#pragma once

#include <string>
#include <cstddef>
#include <vector>

#include "text/text.h"

struct DocumentPart {
  size_t First = 0;  // index of the part's first line
  size_t Count = 0;
};

// Parts of at most 790 lines and 50,000 packed bytes each, every one as long as those limits
// allow, in order. A document without lines is one empty part. The splitting stops once it
// has made one part more than maxParts: the caller refuses that many.
std::vector<DocumentPart> SplitLines(const std::vector<std::string>& lines, size_t maxParts = size_t(-1));

// "Title (n)": the title cut, and trailing spaces dropped, so that the whole fits in 40.
std::string PartTitle(const std::string& title, size_t number);
