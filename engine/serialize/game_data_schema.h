#pragma once
// The shape of the game's save record: GameData and the plain classes it holds, members in declared order.
#include <string>

#include "engine/serialize/record.h"
#include "engine/serialize/schema.h"

namespace engine::serialize {

inline constexpr const char* kSaveFileName = "Tarvolin.Data";
inline constexpr const char* kSaveLibraryName = "Wildkeep, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

const Schema& GameDataSchema();

// A fresh record with the defaults a first start writes: 0 coins, character 0, two weapon categories of
// five with the first unlocked, one unlocked episode of ten levels with only "Level1" open.
RecordPtr MakeDefaultGameData();

}  // namespace engine::serialize
