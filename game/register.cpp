// The one list of the game's component and settings types. Filled as the game's subsystems land.
namespace game {

void RegisterGameTypes() {}

}  // namespace game
