// Markdown in, text laid out for the reader's screen out: headings set apart and underlined,
// paragraphs wrapped, lists with hanging indents, quotes with a margin, code as written,
// tables in box characters, links numbered with their addresses listed under the section.
#pragma once

#include <string>
#include <vector>

#include "pack/input_decode.h"
#include "pack/prepare_text.h"
#include "text/text.h"

struct MarkdownDocument {
  // Code page 437, none longer than the width, none holding 0xEA; in format 2 (the options'
  // Format) UTF-8, none wider than the width in display columns.
  std::vector<std::string> Lines;
  std::string FirstHeading;        // the text of the first level-1 heading, empty without one
};

// Renders the input's bytes (CommonMark with tables and strikethrough) at options.Width;
// code blocks expand tabs at options.TabSize. Warnings, each naming sourceName, are one line
// a kind: characters written in Latin letters (format 1), combining marks dropped (format 2),
// characters written as "?", code lines cut at the width, tables too wide to draw. Fails only when md4c runs out of memory.
bool RenderMarkdown(const std::string& bytes, InputEncoding encoding, const PrepareOptions& options,
                    const std::string& sourceName, MarkdownDocument& document, std::vector<std::string>& warnings,
                    std::string& error);

// Whether an input's name says it is Markdown: it ends in ".md" or ".markdown", in any case.
bool IsMarkdownName(const std::string& path);
