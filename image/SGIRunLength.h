#pragma once

#include <cstddef>

// Decoding of one run-length encoded channel row.
//
// A control byte's low 7 bits are a count; 0 ends the row. With the high bit
// set, the next count bytes are copied; otherwise the next byte is repeated
// count times. The row also ends once it holds `width` samples (the rest of
// a packet that would overrun it is dropped) and when the encoded bytes run
// out, whichever comes first.
//
// Bytes outside [encoded, encoded + encodedSize) are never used, but up to
// kRunLengthSlack bytes past the end of both buffers may be loaded or
// stored: `encoded` must be readable and `row` writable that far.

constexpr std::size_t kRunLengthSlack = 128;

// The most encoded bytes a row of `width` samples can consume: two per
// sample (packets of count 1) and one terminator.
constexpr std::size_t maxEncodedRowBytes(std::size_t width)
{
    return 2 * width + 1;
}

// Decodes into row[0, width); returns the number of samples written. The
// samples past it are left as they were.
std::size_t decodeRunLengthRow(const unsigned char* encoded, std::size_t encodedSize,
                               unsigned char* row, std::size_t width);

// The same for rows of 16-bit samples: control words, literal samples and
// repeated values are big-endian 16-bit words (the count is in the low 7
// bits of the control word, bit 7 marks a literal), and each sample keeps
// its high byte. A word cut by the end of the encoded bytes is missing.
// Needs no slack.
constexpr std::size_t maxEncodedWideRowBytes(std::size_t width)
{
    return 2 * maxEncodedRowBytes(width);
}

std::size_t decodeWideRunLengthRow(const unsigned char* encoded, std::size_t encodedSize,
                                   unsigned char* row, std::size_t width);
