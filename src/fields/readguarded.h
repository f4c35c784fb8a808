// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fields/fieldvalue.h"

#include <exception>
#include <utility>

namespace quorbel {

// Runs a reader over a map of its own and keeps what it found only when the
// whole reading went through: the libraries report a damaged file by
// throwing (exiv2 and TagLib their own errors, some readers the standard
// library's), and a damaged file offers none of that reader's fields.
template <typename Read> void readGuarded(Read read, FieldMap& fields) {
    FieldMap found;
    try {
        read(found);
    } catch (const std::exception&) {
        return;
    }
    for (auto& [name, value] : found)
        fields.insert_or_assign(name, std::move(value));
}

} // namespace quorbel
