// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace quorbel {

// The EXIF block (the TIFF data after "Exif\0\0") of the first APP1 segment
// that holds one, as exiv2 takes it from a JPEG: the header segments are
// walked by their lengths and nothing past the block is read, so an 8 MB
// photo costs a few kilobytes. Nothing when the file is not a JPEG, holds no
// such segment before its picture data, or cannot be read.
std::optional<std::string> readJpegExifBlock(const std::string& path);

// Gives the maker note's entry in the block's EXIF directory another tag, so
// that a reader takes it as plain bytes instead of decoding the camera's own
// directories in it, and ends the chain of directories after IFD0 (IFD1 holds
// only the thumbnail's tags). A block it cannot walk is left as it is.
void withoutMakerNote(std::string& block);

} // namespace quorbel
