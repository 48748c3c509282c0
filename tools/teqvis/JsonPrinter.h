#pragma once

#include <nlohmann/json.hpp>

#include "Inspection.h"
#include "TextureInfo.h"
#include "ToolFailure.h"

// The JSON documents of teqvis; docs/teqvis-json.md is their schema.
nlohmann::ordered_json inspectionJson(const Inspection& inspection);
nlohmann::ordered_json compileFailureJson(const CompileFailure& failure);
nlohmann::ordered_json textureInfoJson(const TextureInfo& info);
