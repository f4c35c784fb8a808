// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace quorbel {

// How work over the list's rows lets its caller follow it and stop it: called
// with each file row as it is reached, on the work's own thread; false asks
// the work to stop there. Empty, nobody watches.
using RowWatch = std::function<bool(int row)>;

} // namespace quorbel
