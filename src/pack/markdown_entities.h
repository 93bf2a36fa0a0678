// The character references of Markdown text (&amp;, &#233;, &#xE9;): md4c hands them over as
// written, and the renderer turns them into characters.
#pragma once

#include <string>

// The character of "&name;", "&#N;" or "&#xH;", or 0 for a name this table does not know (the
// common ones of prose and manuals) and for a number outside Unicode; the NUL character and
// surrogates are U+FFFD, as in HTML.
char32_t EntityCharacter(const std::string& reference);
