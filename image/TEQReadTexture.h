#pragma once

#include "TEQExport.h"

/// @file
/// readTexture, the SGI image reader, and its limits and status.

/// Reads an SGI image file into width x height 32-bit RGBA pixels (bytes in
/// memory order red, green, blue, alpha), rows in file order (bottom row
/// first). The result is released with free(); null on failure.
///
/// Outputs: *width, *height and *channels are the header's xsize, ysize and
/// zsize; *dimension is 1 when the image has a single row, else 2. Channels
/// map to pixels as: 4 or more (c0, c1, c2, c3), further channels ignored;
/// 3 (c0, c1, c2, 255); 2 (c0, c0, c0, c1); 1 or 0 (c0, c0, c0, 255).
/// Samples are one byte, or two (bytes-per-channel 2): big-endian 16-bit
/// words of which the high byte is kept, in verbatim planes and in encoded
/// rows alike (there the control words and repeated values are 16-bit too).
/// Any other bytes-per-channel value yields null with the outputs set from
/// the header. The magic number and the dimension field are not checked.
///
/// Limits. Decoding is bounded in memory and time by the file's size and by
/// a limit on the decoded size that the client sets (setTextureMaxPixels):
/// no image above the limit is decoded, and no file yields more pixels than
/// its bytes can hold. Each refusal has its reason (readTextureStatus).
///
/// Corrupt files. The reader never reads or writes outside its buffers and
/// never allocates more than the file's size can justify:
/// - A file that cannot be opened, that is not a regular file, that is
///   shorter than its 512-byte header, or whose header claims more than the
///   file can hold yields null with all four outputs 0. "More than the file
///   can hold" is: for a run-length encoded file, start and length tables
///   (8 bytes per row of each channel) that do not fit in the file, a zsize
///   of 0 (no table entry exists for the channel that is mapped), or more
///   samples than the bytes that its rows use could encode (see
///   kTextureSamplesPerTwoBytes); for a verbatim file, fewer stored bytes
///   than the first channel plane needs (one per pixel, two for 16-bit
///   samples), so 65535 x 65535 in a small file fails at once.
/// - An image with no pixels (xsize or ysize 0), one with more pixels than
///   the limit, or one whose buffers cannot be allocated, yields null with the
///   outputs set from the header.
/// - Otherwise the image is decoded and every byte that the file does not
///   hold reads as 0: verbatim planes cut short, encoded rows whose start lies
///   at or past the end of the file or whose bytes run out early.
/// - An encoded row ends when it holds xsize samples, at a count of 0, or
///   when its bytes end (its length entry, or the end of the file), whichever
///   comes first; the rest of the row is 0. A packet that would write past
///   xsize is cut there, a literal cut by the end of the row's bytes keeps the
///   samples present, and a repeat missing its value byte writes nothing.
///   Length entries larger than any row needs are bounded by what xsize
///   samples can consume (2 * xsize + 1 bytes, twice that for 16-bit rows).
///   In 16-bit rows only whole words count: an odd trailing byte is missing.
///   Start entries may point anywhere in the file, including into the
///   header, and rows may share their encoded bytes.
///
/// Threads: readTexture may run on any thread, several calls at once; it
/// shares nothing with the shaders and the registries. Images of 2 M pixels
/// and more are decoded by a few threads of its own, which end before it
/// returns.
TEQVIS_API unsigned int* readTexture(const char* name, int* dimension, int* width, int* height,
                                     int* channels);

/// Why a readTexture call returned null (see readTextureStatus()).
enum TEQTextureReadStatus {
    TEQ_TEXTURE_READ_OK = 0,
    TEQ_TEXTURE_CANNOT_OPEN = 1, ///< no such file, no permission, not a regular file
    TEQ_TEXTURE_CORRUPT = 2, ///< shorter than its header, or its tables or first plane are cut short
    TEQ_TEXTURE_UNSUPPORTED = 3, ///< samples neither 1 nor 2 bytes wide
    TEQ_TEXTURE_EMPTY = 4, ///< xsize or ysize is 0
    TEQ_TEXTURE_OVER_SIZE_LIMIT = 5, ///< more pixels than textureMaxPixels()
    TEQ_TEXTURE_FILE_TOO_SMALL = 6, ///< declares more samples than its rows' bytes can encode
    TEQ_TEXTURE_OUT_OF_MEMORY = 7,
};
/// Why the calling thread's last readTexture call returned null, or
/// TEQ_TEXTURE_READ_OK when it returned an image. Calls on other threads do
/// not change it.
TEQVIS_API TEQTextureReadStatus readTextureStatus();

/// A short English sentence for a status ("the image has more pixels than
/// the limit"), never null.
TEQVIS_API const char* textureReadStatusText(TEQTextureReadStatus status);

/// The decoded-size limit, in pixels (width x height), for every thread.
/// The default, 8192 x 8192, is a 256 MB result; 0 restores it. Raising it
/// lets larger images through, at the cost of that much memory per call.
constexpr unsigned long long kTextureDefaultMaxPixels = 8192ull * 8192ull;
/// Sets the decoded-size limit (above), in pixels, for every thread; 0
/// restores the default.
TEQVIS_API void setTextureMaxPixels(unsigned long long pixels);
/// The decoded-size limit in force, in pixels.
TEQVIS_API unsigned long long textureMaxPixels();

/// The densest run-length coding: a repeat packet of two bytes gives 127
/// samples (four bytes for 16-bit samples). An encoded file whose rows use
/// fewer bytes (header, tables, and every encoded byte once, however many
/// rows share it) than its decoded samples need at that density is refused.
constexpr unsigned kTextureSamplesPerTwoBytes = 127;

/// What the header of an SGI image file says, without decoding it.
struct TEQTextureFileInfo {
    int width; ///< xsize
    int height; ///< ysize
    int channels; ///< zsize
    int bytesPerChannel; ///< 1 or 2 for images that readTexture reads
    int runLengthEncoded; ///< 1 when the rows are run-length encoded
};

/// Reads the header of `name` into *info: true when the file could be opened
/// and holds the 12 bytes of its header's size fields; otherwise false and
/// *info is all 0.
TEQVIS_API bool readTextureFileInfo(const char* name, TEQTextureFileInfo* info);
