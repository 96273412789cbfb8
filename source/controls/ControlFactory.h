// The control factory: the control each layout class type makes, by number or by class type name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class DataNode;
class VisualComponent;

// A fresh control of the class type, or null. Types outside 0-18 make none; so do the types whose control
// classes the toolkit does not have yet, each with a one-line diagnostic on standard error naming the type.
std::unique_ptr<VisualComponent> CreateControl(int32_t classType);
// Whether CreateControl makes a control for the type.
bool CanCreateControl(int32_t classType);
// The class type of a class type name ("VC_Panel" is 2), or -1.
int32_t ClassTypeFromName(const std::string& classTypeName);
// CreateControl by class type name, in the form of the layout lists' factory hook (the element is not used).
std::unique_ptr<VisualComponent> CreateLayoutControl(const std::string& classTypeName,
                                                     const DataNode& object);
