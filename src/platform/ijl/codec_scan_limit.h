// The most scans a file may have for a whole-image read.
#pragma once

namespace zova::ijl {

// Named limit, ScanLimit: the scans one file may have.
// Every scan of a multi-scan file is a pass over the coefficients of the
// whole image, so the time a read takes grows with the scan count, which the
// file alone decides: the codec takes repeated scans with a warning, and a
// 173 KB file of 4,000 near-empty scans took seconds. Real encoders write
// about ten (libjpeg's standard progression: 10 for colour, 6 for grey), and
// a file that codes no bit twice has at most 704 a channel (each of the 64
// coefficients alone, in 11 one-bit steps). 500 is the limit libjpeg-turbo's
// own tools and fuzzers apply as their hardening option: fifty times what
// encoders write, and a hostile file is held to 500 passes. A file with more
// fails as its scan 501 begins, before any row is written.
constexpr int kMaxScansPerFile = 500;

}  // namespace zova::ijl
