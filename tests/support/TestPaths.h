#pragma once
// Where the tests find their data, the sources and the build's products. The folders are
// written into one generated source file (TestPaths.cpp in the build folder) rather than onto
// every test's compile line, so that a clone in another folder still finds every other
// object of the tests in the compiler cache.
#include <string>

/// tests/data/`relative`
std::string TestDataPath(const std::string& relative);
/// The source tree's `relative`.
std::string SourcePath(const std::string& relative);
/// The build folder's `relative`, e.g. "sim/liblm11sim.so".
std::string BinaryPath(const std::string& relative);
