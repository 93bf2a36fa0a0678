// The reader program at the front of every reader file, and the stamp inside it that tells
// the reader where its own program ends (DataStart).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Offsets of every DataStart marker in the bytes, in order.
std::vector<size_t> FindDataStartMarks(const std::string& bytes);

// The stamp behind the marker at that offset; the caller keeps the four bytes inside.
uint32_t StampAt(const std::string& bytes, size_t mark);

// A program fit to stand in front of a container: it holds the marker exactly once, and the
// stamp behind it equals its length. The error names the file and what is wrong.
bool CheckReaderProgram(const std::string& program, const std::string& name, std::string& error);

// The stamp step of the reader's build: finds the one marker and writes the length there.
bool StampReaderProgram(std::string& program, const std::string& name, std::string& error);
