#pragma once
// Every preference key the game reads or writes, spelled exactly as stored. No key literal appears
// anywhere else in the game's code. All keys are integers and read 0 when never written.
namespace game::PrefKeys {

// progress, selection and settings
inline constexpr const char* Cash = "Cash";
inline constexpr const char* Character = "Character";
inline constexpr const char* Devod = "Devod";
inline constexpr const char* UnlockLevel = "UnlockLevel";
inline constexpr const char* Activity = "Activity";
inline constexpr const char* TotalLevels = "TotalLevels";
inline constexpr const char* NewGame = "NewGame";
inline constexpr const char* GraphicsSettings = "GraphicsSettings";
inline constexpr const char* EnironmentIndex = "EnironmentIndex";

// advertising and promotion
inline constexpr const char* adspur = "adspur";
inline constexpr const char* AmazonAds = "AmazonAds";
inline constexpr const char* Show_Ads = "Show_Ads";
inline constexpr const char* IsFamily = "IsFamily";
inline constexpr const char* banner = "banner";
inline constexpr const char* Hbanner = "Hbanner";
inline constexpr const char* Hbannerr = "Hbannerr";
inline constexpr const char* Hi_Ads = "Hi_Ads";
inline constexpr const char* POP = "POP";
inline constexpr const char* MGRU = "MGRU";
inline constexpr const char* update = "update";
inline constexpr const char* refresh = "refresh";
inline constexpr const char* disapleit = "disapleit";
inline constexpr const char* twoAds = "2ads";

}  // namespace game::PrefKeys
