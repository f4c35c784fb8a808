// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/tracefields.h"
#include "numbering/nametemplate.h"

#include <cstdint>
#include <cstdlib>

// Trace reader: the input is a whole ABIF file. Whatever its directory claims,
// the reader must stay inside the bytes, and the fields it gives must fill a
// template into a name that holds no "/" and no control byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    quorbel::FieldRequest everything;
    everything.everyKey = true;
    quorbel::FieldMap fields;
    quorbel::traceFieldsFromBytes(data, size, everything, fields);
    static const quorbel::NameTemplate nameTemplate(
        "{sample}_{well:A01}_{run:%Y%m%d}_{instrument}");
    if (const auto name = nameTemplate.expand(fields, 1)) {
        for (const char c : *name)
            if (c == '/' || static_cast<unsigned char>(c) < 0x20)
                std::abort();
    }
    for (const auto& [name, value] : fields)
        if (name.empty() || value.text.size() > 4096)
            std::abort();
    return 0;
}
