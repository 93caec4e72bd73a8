/*
 * Defines the classes a save may contain and builds the default record. The schema is a table of
 * class names with their members in order. The reader and the writer both walk it by position, so
 * spelling and order here fix what a stream looks like. MakeDefaultGameData builds the tree from
 * the leaves up and sets each record's fields in the table's order. A member added to the table
 * has to be set there too, or the writer's Validator refuses the default record.
 */
#include "engine/serialize/game_data_schema.h"

namespace engine::serialize {

const Schema& GameDataSchema() {
    // Built on the first call and shared by later ones; the language runs this initializer once
    // even when threads race to it.
    static const Schema schema = [] {
        using T = MemberType;
        Schema s;
        s.libraryName = kSaveLibraryName;
        s.rootClass = "GameData";
        s.classes = {
            {"GameData",
             {{"m_PlayerData", T::Of("PlayerData")},
              {"m_CharacterData", T::Of("CharacterData")},
              {"m_WeaponData", T::Of("WeaponData")},
              {"CurrentEpisode", T::Int32()},
              {"CurrentLevel", T::Int32()},
              {"m_EpisodeData", T::ArrayOf("EpisodeData")}}},
            {"PlayerData", {{"PlayerCoins", T::Int32()}}},
            {"CharacterData", {{"CurrentCharacter", T::Int32()}}},
            {"WeaponData",
             {{"CurrentLightWeapon", T::Int32()},
              {"CurrentHeavyWeapon", T::Int32()},
              {"CurrentRangedWeapon", T::Int32()},
              {"m_Weapons", T::ArrayOf("WeaponCategoriesData")}}},
            {"WeaponCategoriesData", {{"Weapon", T::ArrayOf("WeaponSelectionData")}}},
            {"WeaponSelectionData", {{"Name", T::String()}, {"unlock", T::Bool()}}},
            {"EpisodeData",
             {{"EpisodeTotalLevel", T::Int32()}, {"Unlock", T::Bool()}, {"m_LevelData", T::ArrayOf("LevelData")}}},
            {"LevelData", {{"LevelSceneName", T::String()}, {"Unlock", T::Bool()}}},
        };
        return s;
    }();
    return schema;
}

RecordPtr MakeDefaultGameData() {
    auto player = MakeRecord("PlayerData");
    player->Set("PlayerCoins", 0);
    auto character = MakeRecord("CharacterData");
    character->Set("CurrentCharacter", 0);

    auto categories = MakeArray("WeaponCategoriesData", 2);
    // cat refers into items, so the assignment at the end of the body fills the array's slot; a
    // copy would leave both slots untouched.
    for (auto& cat : categories->items) {
        auto weapons = MakeArray("WeaponSelectionData", 5);
        for (size_t i = 0; i < weapons->items.size(); ++i) {
            weapons->items[i] = MakeRecord("WeaponSelectionData");
            weapons->items[i]->Set("Name", std::string("Weapon")).Set("unlock", i == 0);
        }
        cat = MakeRecord("WeaponCategoriesData");
        cat->Set("Weapon", weapons);
    }
    auto weaponData = MakeRecord("WeaponData");
    weaponData->Set("CurrentLightWeapon", 0).Set("CurrentHeavyWeapon", 0).Set("CurrentRangedWeapon", 0);
    weaponData->Set("m_Weapons", categories);

    auto levels = MakeArray("LevelData", 10);
    for (size_t i = 0; i < levels->items.size(); ++i) {
        levels->items[i] = MakeRecord("LevelData");
        // Names count from one while slots count from zero: slot 0 becomes "Level1" and opens,
        // slot 9 becomes "Level10" and stays locked.
        levels->items[i]->Set("LevelSceneName", "Level" + std::to_string(i + 1)).Set("Unlock", i == 0);
    }
    auto episode = MakeRecord("EpisodeData");
    episode->Set("EpisodeTotalLevel", 10).Set("Unlock", true).Set("m_LevelData", levels);
    auto episodes = MakeArray("EpisodeData", 1);
    episodes->items[0] = episode;

    auto data = MakeRecord("GameData");
    data->Set("m_PlayerData", player).Set("m_CharacterData", character).Set("m_WeaponData", weaponData);
    data->Set("CurrentEpisode", 0).Set("CurrentLevel", 0).Set("m_EpisodeData", episodes);
    return data;
}

}  // namespace engine::serialize
