// Characters that code page 437 lacks, written in Latin letters by ICU ("Привет" as "Privet",
// "中文" as "zhong wen"), so that foreign text stays readable in the reader.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What a transliteration changed: letters of other scripts, which the author is told about,
// and Latin letters and signs that only lost a mark or took a plain form, which pass silently
// as the code page's own stand-ins do.
struct TransliterationReport {
  size_t Count = 0;                   // characters of other scripts written in Latin letters
  std::vector<std::string> Examples;  // the first few runs, as "\"Привет\" as \"Privet\""
  std::string Failure;                // why ICU's transliterator could not be had, if it could not
};

// True for a character that code page 437 holds neither as such nor by a stand-in, and for
// one whose only form is 0xEA, the reader's end-of-line byte (the omega).
bool LacksCp437Form(char32_t c);

// Each run of characters that lack a code page 437 form is replaced by ICU's
// "Any-Latin; Latin-ASCII" for the run; what ICU leaves as it was stays, for the caller's "?".
// Every other value of the stream (control characters, raw code page 437 bytes, malformed
// UTF-8) passes unchanged. ICU's transliterator is made on the first call and kept for the run.
std::vector<char32_t> TransliterateLacking(const std::vector<char32_t>& chars, TransliterationReport& report);

// One line for the author, empty when nothing of note was changed: "12 characters that code
// page 437 lacks are written in Latin letters, such as ...".
std::string DescribeTransliteration(const TransliterationReport& report);
