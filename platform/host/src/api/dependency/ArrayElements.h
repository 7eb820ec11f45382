#pragma once
// What an MArrayDataBuilder holds: its own copy of an array's elements, by
// logical index, and the node and attribute they belong to.

#include <map>
#include <memory>

#include <maya/MArrayDataBuilder.h>

#include "scene/values/DataBlock.h"

struct MArrayDataBuilder::Elements {
    std::shared_ptr<dvhost::Object> node;
    const dvhost::scene::Attribute* attribute = nullptr;
    std::map<unsigned, dvhost::scene::DataSlot> slots;
};
