// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields/audiofields.h"
#include "fields/picturefields.h"
#include "numbering/nametemplate.h"

#include <cstdint>
#include <cstdlib>

// Picture and audio readers: the input is a whole file of any kind. exiv2 and
// TagLib may make anything of it; our adapters must neither crash nor let a
// value through that breaks a name, and a date must be one that exists.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    quorbel::FieldRequest everything;
    everything.everyKey = true;
    quorbel::FieldMap fields;
    quorbel::pictureFieldsFromBytes(data, size, everything, fields);
    quorbel::audioFieldsFromBytes(data, size, fields);
    if (const auto taken = fields.find("taken"); taken != fields.end()) {
        const auto& t = taken->second.time;
        if (!t || t->year < 1 || t->year > 9999 || t->month < 1 || t->month > 12 || t->day < 1 ||
            t->day > 31)
            std::abort();
    }
    static const quorbel::NameTemplate nameTemplate(
        "{taken|x}_{model|x}_{lens|x}_{artist|x}_{track:02|x}_{title|x}_{Exif.Image.Make|x}");
    if (const auto name = nameTemplate.expand(fields, 1)) {
        for (const char c : *name)
            if (c == '/' || static_cast<unsigned char>(c) < 0x20)
                std::abort();
    }
    return 0;
}
