// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fields/fieldvalue.h"

#include <cstddef>
#include <string>

namespace quorbel {

// The fields of a picture, read through exiv2 (JPEG, TIFF, PNG, WebP, the RAW
// formats, HEIC and CR3): taken (DateTimeOriginal, else DateTimeDigitized,
// else DateTime, as the date rule reads them), make, model, lens, iso,
// fnumber, exposure, focal, width and height, and the exiv2 keys the request
// names (every key when it asks for all). A file exiv2 cannot read, or a
// damaged one, adds nothing. Only the metadata is read, never the pixels.
void readPictureFields(const std::string& path, const FieldRequest& request, FieldMap& fields);

// The same from a file held in memory.
void pictureFieldsFromBytes(const unsigned char* data, std::size_t size,
                            const FieldRequest& request, FieldMap& fields);

// The date taken through the same reader, for the date rule.
std::optional<TakenTime> readPictureDateTaken(const std::string& path);

} // namespace quorbel
