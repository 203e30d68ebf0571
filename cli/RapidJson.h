#pragma once
// RapidJSON as every part of ladder-calc uses it: sizes are size_t, so a line
// or a text longer than 4 GiB is measured right.

#include <cstddef>

#define RAPIDJSON_NO_SIZETYPEDEFINE
namespace rapidjson {
using SizeType = std::size_t;
}  // namespace rapidjson

#include <rapidjson/reader.h>
