// Counting the program's allocations, for tests of paths that make none once warm. Linking a test that asks for the
// count puts this operator new in place of the library's. Under the sanitizers, which bring their own, it stays 0.
#pragma once

#include <cstddef>

namespace support {

/// Allocations made so far, on any thread.
std::size_t allocations();

}  // namespace support
