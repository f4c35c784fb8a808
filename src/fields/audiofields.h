// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fields/fieldvalue.h"

#include <cstddef>
#include <string>

namespace quorbel {

// The tags of a song, read through TagLib (MP3 with ID3v1 and ID3v2, FLAC,
// Ogg, M4A, WAV): artist, albumartist, album, title, track, disc, year and
// genre (those the request names). Only the tags are read, never the audio.
// A file TagLib cannot read, or a damaged one, adds nothing.
void readAudioFields(const std::string& path, const FieldRequest& request, FieldMap& fields);

// The same from a file held in memory, whatever its kind.
void audioFieldsFromBytes(const unsigned char* data, std::size_t size, FieldMap& fields);

} // namespace quorbel
