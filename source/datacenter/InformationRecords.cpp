// Readers of the information records.
#include "datacenter/InformationRecords.h"

#include "datacenter/RecordReading.h"
#include "datacenter/ReplyRow.h"
#include "foundation/DataNode.h"

namespace datacenter {

// Fills the information records from parsed reply nodes. The Read methods look up each member by
// its key, while MovingAverage::ReadRow takes columns by position. All write into the record they
// are called on, so one record can be read again. Reset empties a category's list together with
// its paging counters.
void InformationView::Read(DataNode& item) {
    ReadKey(item, "id", id);
    ReadKey(item, "categoryId", categoryId);
    ReadKey(item, "title", title);
    ReadKey(item, "content", content);
    ReadKey(item, "lecturer", lecturer);
    ReadKey(item, "headshotImage", headshotImage);
    ReadKey(item, "videoThumbnail", videoThumbnail);
    static constexpr const char* kImageKeys[6] = {"image", "image1", "image2", "image3", "image4", "image5"};
    for (int i = 0; i < 6; ++i)
        ReadKey(item, kImageKeys[i], images[i]);
    ReadKey(item, "mediaLink", mediaLink);
    ReadKey(item, "originalLink", originalLink);
    ReadKey(item, "startTime", startTime);
    ReadKey(item, "stocks", stocks);
    ReadKey(item, "type", type);
    ReadKey(item, "mediaType", mediaType);
}

InformationCategory::~InformationCategory() {
    Reset();
}

void InformationCategory::Read(DataNode& item) {
    ReadKey(item, "id", id);
    ReadKey(item, "name", name);
}

// The id and name survive, so the category keeps its key. Items and counters go together: an empty
// list with loadedPage still at 3 would claim pages it no longer holds.
void InformationCategory::Reset() {
    views.Clear();
    totalPage = 0;
    loadedPage = 0;
}

void CorvaniDaily::Read(DataNode& item) {
    ReadKey(item, "id", id);
    ReadKey(item, "researchTime", researchTime);
    ReadKey(item, "title", title);
    ReadKey(item, "link", link);
    ReadKey(item, "image", image);
    ReadKey(item, "tags", tags);
    ReadKey(item, "stocks", stocks);
}

void Media::Read(DataNode& item) {
    ReadKey(item, "id", id);
    ReadKey(item, "title", title);
    ReadKey(item, "releaseTime", releaseTime);
    ReadKey(item, "mediaLink", mediaLink);
    ReadKey(item, "originalLink", originalLink);
    ReadKey(item, "type", type);
}

void MovingAverage::ReadRow(DataNode& row) {
    ReplyRow columns(row);
    // Tested before the first write, so a short row cannot leave a new key beside old values.
    if (!columns.HasColumns(9))
        return;
    key = columns.Text(0);
    // Columns 1, 2 and 4 are skipped: values[1] comes from column 5, values[4] from column 8, the
    // last of the nine required.
    static constexpr size_t kValueColumns[5] = {3, 5, 6, 7, 8};
    for (size_t i = 0; i < 5; ++i)
        values[i] = columns.Float(kValueColumns[i]);
}

}  // namespace datacenter
