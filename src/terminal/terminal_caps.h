// What the terminal can do, read once from its terminfo description (or from the built-in
// xterm description where the database has no entry): the capability strings the writer and
// the key decoder use, with any padding taken out.
#pragma once

#include "terminal/terminal_keys.h"
#include "text/text.h"

struct TerminalCaps {
  // Cursor: absolute address, and the cheaper moves where the terminal has them.
  Text Cup, Home, Cr, Cud1, Cuu1, Cuf1, Cub1, Cud, Cuu, Cuf, Cub, Hpa, Vpa;
  // Scrolling: the scroll region, and a line feed or reverse index at its edges.
  Text Csr, Ind, Ri;
  // Erasing (to the end of the line, or a count of characters from the cursor), and
  // inserting and deleting lines (a scroll where there is no region) and
  // characters (the bottom-right cell of a terminal that wraps at once).
  Text Clear, El, Ech, Il1, Dl1, Il, Dl, Ich1, Ich, Smir, Rmir;
  // Video attributes and colours.
  Text Sgr0, Bold, Rev, Setaf, Setab;
  // The line-drawing set: its pairs (acsc), switching it on and off, enabling it.
  Text Acsc, Smacs, Rmacs, Enacs;
  // Auto margins off and on, for the bottom-right cell of a terminal that would scroll.
  Text Rmam, Smam;
  // The program's screen, keypad transmit and cursor visibility.
  Text Smcup, Rmcup, Smkx, Rmkx, Civis, Cnorm;
  // Mouse reporting on and off (the description's XM, else xterm's normal tracking).
  Text MouseOn, MouseOff;
  // What each key of KeyCaps (screen/terminal_keys.h) sends; empty where the terminal has no such key.
  Text Keys[KeyCapCount];
  int Colours = 0;
  bool Bce = false;   // erasing fills with the current background
  bool Am = false;    // writing the last column wraps
  bool Xenl = false;  // ... only at the next character
  bool Mouse = false; // the terminal reports the mouse
};

// The capability string without its padding ("$<5>", "$<2*/>"), which is a delay for old
// terminals and never meant to be sent.
Text StripPadding(const char* cap);

// Loads TERM's terminfo description for the terminal on standard output, looking in the
// usual places of other systems too; false where the database has no entry, or only one of a
// hardcopy terminal or a generic line.
bool LoadTerminalDescription(const char* term);
// Reads the capabilities of the description that LoadTerminalDescription has loaded. termName is
// TERM, for telling whether the terminal reports the mouse.
TerminalCaps ReadTerminalCaps(const char* termName);

// Whether TERM names a terminal that speaks xterm's sequences, for which a built-in
// description stands in when the terminfo database has no entry.
bool TermIsXtermLike(const char* termName);
// The built-in description: ANSI and xterm sequences, 256 colours, background colour erase.
TerminalCaps BuiltInXtermCaps();

// A parameterised capability with its numbers filled in (tiparm), "" when the capability is
// missing.
Text CapWith(const Text& cap, int a);
Text CapWith(const Text& cap, int a, int b);
