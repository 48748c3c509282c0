#pragma once

#include "TEQExport.h"

// Reads an SGI image file into width x height 32-bit RGBA pixels (bytes in
// memory order red, green, blue, alpha), rows in file order (bottom row
// first). The result is released with free(); null on failure.
//
// Outputs: *width, *height and *channels are the header's xsize, ysize and
// zsize; *dimension is 1 when the image has a single row, else 2. Channels
// map to pixels as: 4 or more (c0, c1, c2, c3), further channels ignored;
// 3 (c0, c1, c2, 255); 2 (c0, c0, c0, c1); 1 or 0 (c0, c0, c0, 255).
// Samples are one byte, or two (bytes-per-channel 2): big-endian 16-bit
// words of which the high byte is kept, in verbatim planes and in encoded
// rows alike (there the control words and repeated values are 16-bit too).
// Any other bytes-per-channel value yields null with the outputs set from
// the header. The magic number and the dimension field are not checked.
//
// Corrupt files. The reader never reads or writes outside its buffers and
// never allocates more than the file's size can justify:
// - A file that cannot be opened, that is not seekable, that is shorter than
//   its 512-byte header, or whose header claims more than the file can hold
//   yields null with all four outputs 0. "More than the file can hold" is:
//   for a run-length encoded file, start and length tables (8 bytes per row
//   of each channel) that do not fit in the file, or a zsize of 0 (no table
//   entry exists for the channel that is mapped); for a verbatim file, fewer
//   stored bytes than the first channel plane needs (one per pixel, two for
//   16-bit samples), so
//   65535 x 65535 in a small file fails at once.
// - An image with no pixels (xsize or ysize 0), or one whose buffers cannot
//   be allocated, yields null with the outputs set from the header.
// - Otherwise the image is decoded and every byte that the file does not
//   hold reads as 0: verbatim planes cut short, encoded rows whose start lies
//   at or past the end of the file or whose bytes run out early.
// - An encoded row ends when it holds xsize samples, at a count of 0, or
//   when its bytes end (its length entry, or the end of the file), whichever
//   comes first; the rest of the row is 0. A packet that would write past
//   xsize is cut there, a literal cut by the end of the row's bytes keeps the
//   samples present, and a repeat missing its value byte writes nothing.
//   Length entries larger than any row needs are bounded by what xsize
//   samples can consume (2 * xsize + 1 bytes, twice that for 16-bit rows).
//   In 16-bit rows only whole words count: an odd trailing byte is missing. Start entries may point
//   anywhere in the file, including into the header, and rows may share
//   their encoded bytes.
TEQVIS_API unsigned int* readTexture(const char* name, int* dimension, int* width, int* height,
                                     int* channels);
