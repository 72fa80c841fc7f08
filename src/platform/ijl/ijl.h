// The JPEG codec layer: four calls over one parameter record.
//
//   JPEG_CORE_PROPERTIES props{};     // zero-filled
//   ijlInit(&props);                  // defaults below
//   props.JPGFile = "photo.jpg";
//   ijlRead(&props, IJL_JFILE_READPARAMS);      // JPGWidth, JPGHeight, JPGChannels
//   ... set the DIB fields, allocate DIBBytes ...
//   ijlRead(&props, IJL_JFILE_READWHOLEIMAGE);  // pixels into DIBBytes
//   ijlFree(&props);
//
// Writing: set the DIB fields to describe the pixels, the JPG fields to describe
// the file, then ijlWrite(&props, IJL_JFILE_WRITEWHOLEIMAGE).
//
// Memory in place of a file: IJL_JBUFF_READPARAMS and IJL_JBUFF_READWHOLEIMAGE
// read the JPGSizeBytes bytes at JPGBytes; IJL_JBUFF_WRITEWHOLEIMAGE writes the
// file into the JPGSizeBytes bytes at JPGBytes and leaves in JPGSizeBytes the
// number it wrote. A caller that names its files in UTF-16 opens them itself
// and hands the codec their bytes.
//
// The "DIB" is the caller's pixel buffer: DIBWidth pixels of DIBChannels bytes,
// then DIBPadBytes unwritten bytes, per row. A positive DIBHeight means the
// first row in memory is the image's top row, a negative one its bottom row.
// DIBChannels 3 is three colour bytes a pixel; 4 is the same three and a
// fourth byte, which a read writes 0 and a write does not read (the rows of a
// 32-bit DIB, with no conversion on either side).
//
// File names (JPGFile) are narrow strings in the system's ANSI code page
// (CP_ACP); each call converts the name to UTF-16 and opens the file by that
// name, so a name outside that code page cannot be given. Nothing of a file
// is kept between calls, so every read opens the file afresh. A parameter
// read from memory keeps the codec with the header it read in the record,
// and the image read that follows on the same bytes goes on from there
// rather than reading the header again; bytes that differ in what the header
// took are read from the start.
//
// Every call traps the codec's own error exits and returns an IJLERR; nothing
// is printed. Built on libjpeg-turbo, linked into the library itself.
//
// Callers fill the record, so its enum fields may hold any int. Every enum
// here has int as its fixed underlying type: any int is then a value of the
// type (without one only the enumerators' bit range is), reading it is defined,
// and a value this layer does not know reaches the default branch that refuses
// it. The size and layout are those of a plain C enum.
#pragma once

#include "zova_platform.h"

enum IJLERR : int {
    IJL_OK = 0,
    IJL_BAD_PARAMETER = -1,       // null or uninitialised record, fields that do not agree
    IJL_INVALID_FILENAME = -2,    // no name, or one the code page cannot turn into UTF-16
    IJL_FILE_OPEN_ERROR = -3,     // the file cannot be opened for reading, or created
    IJL_INVALID_JPEG = -4,        // not a JPEG, or its header cannot be read
    IJL_DECODE_ERROR = -5,        // the codec gave up before the whole image was delivered
    IJL_ENCODE_ERROR = -6,        // the codec refused the parameters or failed while encoding
    IJL_FILE_WRITE_ERROR = -7,    // writing, closing or renaming the new file failed
    IJL_UNSUPPORTED = -8,         // an I/O mode or colour layout this layer does not offer
    IJL_MEMORY_ERROR = -9,        // the codec could not get working memory
    IJL_BUFFER_TOO_SMALL = -10,   // writing to memory: the file does not fit JPGSizeBytes
};

enum IJLIOTYPE : int {
    IJL_JFILE_READPARAMS = 0,
    IJL_JBUFF_READPARAMS = 1,      // the same from JPGBytes / JPGSizeBytes
    IJL_JFILE_READWHOLEIMAGE = 2,
    IJL_JBUFF_READWHOLEIMAGE = 3,
    IJL_JFILE_WRITEWHOLEIMAGE = 8,
    IJL_JBUFF_WRITEWHOLEIMAGE = 9, // the same into JPGBytes / JPGSizeBytes
};

enum IJL_COLOR : int {
    IJL_RGB = 1,      // DIB bytes red, green, blue
    IJL_BGR = 2,      // DIB bytes blue, green, red
    IJL_YCBCR = 3,    // file colour space YCbCr (three channels)
    IJL_G = 4,        // grey (one channel)
    IJL_OTHER = 255,  // file: anything else (four-channel CMYK or YCCK); DIB: blue, green, red
};

enum IJL_JPGSUBSAMPLING : int {
    IJL_NONE = 0,     // every channel at full resolution
    IJL_411 = 1,      // chroma halved both ways (4:2:0, two by two)
    IJL_422 = 2,      // chroma halved horizontally
};

// The layer's own state for one record (ijl_held_read.h); callers never touch it.
struct IjlHeldRead;

struct JPEG_CORE_PROPERTIES {
    // The caller's pixels.
    BYTE* DIBBytes;
    int DIBWidth;
    int DIBHeight;           // > 0: top row first in memory; < 0: bottom row first
    int DIBPadBytes;         // unwritten bytes after each row's pixels
    int DIBChannels;         // 3, or 4: the colours and a spare byte (0 when read)
    IJL_COLOR DIBColor;      // IJL_BGR (the default), IJL_RGB; IJL_OTHER reads as IJL_BGR

    // The file.
    LPCSTR JPGFile;          // narrow name in the ANSI code page
    BYTE* JPGBytes;          // reading from memory: the file's bytes (only read); writing: room for them
    DWORD JPGSizeBytes;      // the bytes at JPGBytes; after a write to memory, the bytes written
    DWORD JPGWidth;
    DWORD JPGHeight;
    DWORD JPGChannels;       // 1 grey, 3 colour, 4 CMYK or YCCK
    IJL_COLOR JPGColor;      // writing: IJL_YCBCR or IJL_G; reading: informative, the file's markers decide
    IJL_JPGSUBSAMPLING JPGSubsampling;  // writing only
    int jquality;            // writing: 1 to 100; values outside are clamped into that range

    DWORD readyMark;         // set by ijlInit, cleared by ijlFree
    IjlHeldRead* heldRead;   // the layer's: a header read from memory, kept for the image read
};

// Sets the defaults: DIBColor IJL_BGR, DIBChannels 3, JPGColor IJL_YCBCR,
// JPGChannels 3, JPGSubsampling IJL_411, jquality 75. Other fields are left as
// the caller zero-filled them; a record made ready before and not freed is
// first released as ijlFree releases it.
IJLERR ijlInit(JPEG_CORE_PROPERTIES* props);

// Releases what the layer holds for the record (a header read from memory
// that no image read took) and marks the record as released.
IJLERR ijlFree(JPEG_CORE_PROPERTIES* props);

// IJL_JFILE_READPARAMS: reads the header of JPGFile into JPGWidth, JPGHeight,
// JPGChannels and JPGColor. IJL_JFILE_READWHOLEIMAGE: decodes the whole image
// into DIBBytes; DIBWidth and |DIBHeight| must be the image's size and
// DIBChannels 3 or 4. Grey files come out as three equal channels, CMYK and YCCK
// files as their colours. A file damaged after its header still gives IJL_OK
// when the codec delivers every row (what it could not decode comes out as
// the codec fills it); the codec's warnings are not failures. A progressive
// or multi-scan file whose decoding needs more than 1 GiB of working memory
// gives IJL_MEMORY_ERROR before any row is written; one of more than 500
// scans (kMaxScansPerFile) gives IJL_DECODE_ERROR, also before any row.
// IJL_JBUFF_READPARAMS and IJL_JBUFF_READWHOLEIMAGE do the same with the
// JPGSizeBytes bytes at JPGBytes as the file; they are only read.
IJLERR ijlRead(JPEG_CORE_PROPERTIES* props, IJLIOTYPE ioType);

// IJL_JFILE_WRITEWHOLEIMAGE: encodes the DIB into JPGFile. The file is written
// under a temporary name beside it and renamed into place only when complete,
// so a failed write leaves no partial file and any earlier file untouched.
// IJL_JBUFF_WRITEWHOLEIMAGE: encodes the DIB into the JPGSizeBytes bytes at
// JPGBytes and sets JPGSizeBytes to the bytes written (IJL_OK). When the file
// needs more room, nothing beyond the buffer is touched, the call gives
// IJL_BUFFER_TOO_SMALL and JPGSizeBytes says how many bytes the whole file
// takes (0 when that is more than a DWORD counts), so that the caller can
// give a buffer of that size and write again: the same pixels and settings
// give the same bytes. The bytes in the buffer are then not a file.
IJLERR ijlWrite(JPEG_CORE_PROPERTIES* props, IJLIOTYPE ioType);
