// The member service's information records: article and video categories with their items, research
// reports, media items and moving-average rows. GameCenter names them GameCenter::InformationCategory etc.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/GuardedList.h"
#include "foundation/RefCountable.h"

class DataNode;

namespace datacenter {

// One article or video of a category's media list.
class InformationView : public RefCountable {
public:
    std::string id;
    std::string categoryId;
    std::string title;
    std::string content;
    std::string lecturer;
    std::string headshotImage;
    std::string videoThumbnail;
    std::string images[6];  // "image", then "image1" to "image5"
    std::string mediaLink;
    std::string originalLink;
    std::string startTime;
    std::string stocks;
    int32_t type = 0;
    int32_t mediaType = 0;
    int32_t page = 0;  // the media-list page in which the item arrived last

    const std::string& Key() const { return id; }
    // Reads the members that are present; the others keep their values.
    void Read(DataNode& item);
};

class InformationCategory : public RefCountable {
public:
    std::string id;
    std::string name;
    int32_t totalPage = 0;
    int32_t loadedPage = 0;  // the highest page requested and received so far
    // In order of first arrival; locked after the category list when both are held.
    GuardedList<InformationView> views;

    ~InformationCategory() override;
    const std::string& Key() const { return id; }
    void Read(DataNode& item);
    // Forgets the loaded items, so the category reloads from page 1.
    void Reset();
};

// One research report of the member's course group.
class CorvaniDaily : public RefCountable {
public:
    std::string id;
    std::string researchTime;
    std::string title;
    std::string link;
    std::string image;
    std::string tags;
    std::string stocks;
    bool isEnd = false;  // the page reply said no further pages follow
    int32_t totalPage = 0;
    int32_t page = 0;

    const std::string& Key() const { return id; }
    void Read(DataNode& item);
};

class Media : public RefCountable {
public:
    std::string id;
    std::string title;
    std::string releaseTime;
    std::string mediaLink;
    std::string originalLink;
    int32_t type = 0;

    const std::string& Key() const { return id; }
    virtual void Read(DataNode& item);
};

class MovingAverage : public RefCountable {
public:
    std::string key;
    float values[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

    const std::string& Key() const { return key; }
    // A positional row of at least 9 columns: key = column 0, the values = columns 3, 5, 6, 7 and 8. A
    // shorter row leaves the record as it was.
    void ReadRow(DataNode& row);
};

}  // namespace datacenter
