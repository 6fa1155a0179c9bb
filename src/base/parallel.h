// Spreads a loop of independent steps over the processor's cores.
#pragma once

#include <cstddef>
#include <functional>

namespace base {

/// Calls `step(i)` once for each `i` below `count` and returns when every call has returned. The calls run on this
/// thread and on up to three helper threads that live as long as the program, in no fixed order, so they must not
/// depend on one another. On a machine of one or two cores, and while another thread's loop holds the helpers, they
/// run here, in order.
void parallel_for(std::size_t count, const std::function<void(std::size_t)>& step);

}  // namespace base
