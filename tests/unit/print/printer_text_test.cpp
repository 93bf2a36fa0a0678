// A UTF-8 job on its way to a device, a file or a pipe: code page 437 where the code page has
// the character, its ASCII stand-in or "?" where it has not, the line ends and form feeds as
// they are; and the same job's text for a queue, UTF-8 as it stands.
#include <gtest/gtest.h>

#include <string>

#include "print/print_queue.h"
#include "print/printer.h"

namespace {

TEST(PrinterText, Utf8BecomesCodePage437WithStandIns) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain ASCII\r\n", "plain ASCII\r\n"},
      {"Café crème\r\n", "Caf\x82 cr\x8Ame\r\n"},
      // Greek letters the code page has (α, π, Σ) stay letters; the others are "?".
      {"απΣλ\r\n", "\xE0\xE3\xE4?\r\n"},
      // Letters with marks the code page lacks lose the mark; curly quotes go straight.
      {"Dvořák “x”\r\n", "Dvor\xA0k \"x\"\r\n"},
      {"中文 😀\f\r\n", "?? ?\f\r\n"},
      // A box piece is the code page's own.
      {"│─┼\r\n", "\xB3\xC4\xC5\r\n"},
      // Malformed UTF-8 is "?", a control character never goes out raw.
      {"a\xFF\x01z\r\n", "a??z\r\n"},
      // A combining mark left in the text adds nothing.
      {"e\u0301\r\n", "e\r\n"},
  };
  for (const auto& [utf8, cp437] : cases) EXPECT_EQ(Cp437ForPrinter(utf8), cp437) << utf8;
}

TEST(PrinterText, AQueueTakesAUtf8JobAsItStandsWithLfLineEnds) {
  EXPECT_EQ(QueueText("Ξ中\r\n\f\r\n", true), "Ξ中\n\f\n");
  // A code page 437 job is turned into UTF-8 as before.
  EXPECT_EQ(QueueText("\x82\r\n", false), "é\n");
}

}  // namespace
