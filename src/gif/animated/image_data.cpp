#include "gif/animated/image_data.h"

#include "gif/animated/data_sub_blocks.h"
#include "gif/lzw/lzw_code_reader.h"

namespace zova::gif {
namespace {

constexpr size_t kFirstJoinedBytes = 1024;

}  // namespace

std::span<const uint8_t> JoinImageData(ByteCursor& cursor, std::vector<uint8_t>& joined) {
    joined.clear();
    // An image's data mostly takes a few sub-blocks or many: room for a few
    // at once spares the small ones a block at each doubling from 255 bytes.
    joined.reserve(kFirstJoinedBytes);
    const bool whole = ForEachSubBlock(
        cursor, [&](std::span<const uint8_t> content) { joined.insert(joined.end(), content.begin(), content.end()); });
    if (!whole) cursor.MoveToEnd();
    const size_t dataBytes = joined.size();
    joined.resize(dataBytes + kLzwInputSlack, 0);
    return std::span<const uint8_t>(joined.data(), dataBytes);
}

}  // namespace zova::gif
