// What every fuzz target needs: a private directory for the files it feeds
// to a reader, and a quiet standard output (the readers print progress lines
// that would drown the fuzzer's own).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// A directory of its own for this process, made at first use and removed
// at exit.
const std::string& workDir();

// Writes the bytes to the file name inside workDir() and returns its path.
std::string writeInput(const std::string& name, const std::uint8_t* data, std::size_t size);

// Sends std::cout to nowhere for the rest of the process.
void silenceStdout();

// Splits the first byte off the input as a small count (0 .. limit - 1) for
// a reader that takes its record count from the settings; the rest of the
// input is the file. An empty input gives 0 and an empty file.
std::size_t takeCount(const std::uint8_t*& data, std::size_t& size, std::size_t limit);

}  // namespace fuzz
