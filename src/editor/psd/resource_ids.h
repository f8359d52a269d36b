#pragma once

#include <cstdint>

namespace stampwell::psd::resource_id {

// The image resources the codec reads, writes or rewrites, by what they hold. Every other block is
// kept as stored.
inline constexpr uint16_t ResolutionInfo = 1005;      // horizontal and vertical resolution
inline constexpr uint16_t LayerState = 1024;          // index of the selected record
inline constexpr uint16_t LayerGroups = 1026;         // a 2-byte group id per record
inline constexpr uint16_t OldThumbnail = 1033;        // a JPEG thumbnail whose pixels are in BGR order
inline constexpr uint16_t Thumbnail = 1036;           // a JPEG thumbnail
inline constexpr uint16_t IccProfile = 1039;          // the document's colour profile
inline constexpr uint16_t LayerIdSeed = 1044;         // the largest layer id handed out so far
inline constexpr uint16_t VersionInfo = 1057;         // says whether the merged image is real
inline constexpr uint16_t LayerSelectionIds = 1069;   // ids of the selected layers
inline constexpr uint16_t LayerGroupsEnabled = 1072;  // a 1-byte flag per record

}  // namespace stampwell::psd::resource_id
