// The layout project file forms of a layout object list, over bytes and trees (the list's Load and Save
// operations add the files and the folder around them).
#pragma once

#include <string>
#include <string_view>

class DataNode;
class VCObjectList;

// Reads a binary layout file's bytes: appends its objects to the list and applies its "Desktop" and "Cursor"
// sections to the container's panels. Only a whole file is taken: a wrong magic, a version other than 1 or
// bytes that end inside any field give false with nothing added and no panel changed. Objects whose class
// type the factory cannot make are read and skipped, each with a diagnostic. Bitmap names resolve against the
// current folder.
bool ReadBinaryLayout(VCObjectList& list, std::string_view bytes);
// The bytes of the list's binary layout file, with a section for each of the container's panels that has a
// picture. Bitmap and file names are made relative to the current folder.
std::string WriteBinaryLayout(VCObjectList& list);
// A path as layout files store it: an absolute path made relative to the current folder; a relative path is
// relative to it already and stays as it is.
std::string LayoutRelativePath(const std::string& path);
// Fills `root` as the XML layout file's "VCProject" element: "Objects", then "Desktop" and "Cursor" for the
// container's panels that have a picture.
void WriteXmlLayout(VCObjectList& list, DataNode& root);
