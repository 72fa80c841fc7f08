// The one way a picture becomes a handle: every loader hands the registry
// what it decoded, and this turns it into a record, keeps the names the
// picture came under and registers it.
#pragma once

#include <utility>

#include "picture/decoded_picture.h"
#include "zova.h"

namespace zova {

// Where a picture came from, as its record keeps it.
struct PictureOrigin {
    // A path, kept as a copy; null for pictures not read from a file.
    LPCWSTR fileName = nullptr;
    // An integer resource identifier, kept as the value it is, or a
    // resource name, kept as a copy; null for pictures not from a resource.
    LPCWSTR resourceName = nullptr;
};

// Registers the picture, whatever it holds (HZOVAFromHBITMAP takes even a
// null bitmap), and returns its handle: 1 or greater; -1 when the table
// cannot grow; 0 when memory for the record or a name copy is lacking. Every
// bitmap of the picture is the record's from here on, or released when no
// record comes of it.
HZOVA RegisterDecodedPicture(DecodedPicture picture, const PictureOrigin& origin = {});

// For the loaders' entry points: 0 when the loader made no picture (an empty
// value), with its failure as the thread's last error; otherwise
// RegisterDecodedPicture, which leaves ERROR_SUCCESS when a handle came of it.
HZOVA RegisterLoadedPicture(DecodedPicture picture, const PictureOrigin& origin = {});

}  // namespace zova
