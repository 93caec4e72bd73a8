/*
 * Describes the fixture types to the process-wide reflection registry, so their fields and
 * operations can be reached by name, and gives the path of the content folder.
 */
#include "beacon.h"

#include "engine/register.h"

namespace fixture {

void RegisterFixtureTypes() {
    // The initialiser of a static local runs once, even with several threads, so every test can
    // call this and just the first call registers.
    static bool done = [] {
        auto& r = reflect::Registry::Default();
        RegisterEngineTypes(r);
        r.enumeration<Mode>("Mode", {{"Off", Mode::Off}, {"Blink", Mode::Blink}, {"Steady", Mode::Steady}});
        r.record<Span>("Span").field("min", &Span::min).field("max", &Span::max);
        r.settings<BeaconSettings>("BeaconSettings")
            .field("range", &BeaconSettings::range)
            .field("fallback", &BeaconSettings::fallback);
        r.type<Gate>("Gate").field("open", &Gate::open).op("Open", &Gate::Open);
        // powerAtAwake, partnerAtAwake, hits and aimed are left out: they record what happened to
        // a beacon and are not authored data.
        r.type<Beacon>("Beacon")
            .field("power", &Beacon::power)
            .field("count", &Beacon::count)
            .field("label", &Beacon::label)
            .field("mode", &Beacon::mode)
            .field("tint", &Beacon::tint)
            .field("spans", &Beacon::spans)
            .field("partner", &Beacon::partner)
            .field("gate", &Beacon::gate)
            .field("settings", &Beacon::settings)
            .field("spawn", &Beacon::spawn)
            .field("OnFire", &Beacon::OnFire)
            .op("Fire", &Beacon::Fire)
            .op("Hit", &Beacon::Hit)
            .op("SetLabel", &Beacon::SetLabel)
            .op("SetMode", &Beacon::SetMode)
            .op("Aim", &Beacon::Aim);
        return true;
    }();
    (void)done;
}

// The two literals are joined at compile time, so WK_TEST_DIR must expand to a string literal.
std::string FixtureContent() { return WK_TEST_DIR "/data/fixtures/content"; }

}  // namespace fixture
