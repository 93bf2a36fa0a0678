// The standard capability names of terminfo, by their position in a compiled entry.
#pragma once

constexpr int TerminfoBoolCount = 44, TerminfoNumberCount = 39, TerminfoStringCount = 414;
extern const char* const TerminfoBoolNames[TerminfoBoolCount];
extern const char* const TerminfoNumberNames[TerminfoNumberCount];
extern const char* const TerminfoStringNames[TerminfoStringCount];
