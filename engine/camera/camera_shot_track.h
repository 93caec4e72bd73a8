#pragma once
// The camera-shot timeline track: bound to a camera brain, its clips each name a virtual camera; where
// clips overlap the brain shows a mix by clip weight, and it gets control back when the timeline stops.
//
// {"kind": "CameraShot", "name": "Camera", "clips": [{"start": 0, "duration": 3, "camera": "ShotA"}]}
// "camera" is first looked up as a stream name in the director's bindings, else as an object's name or
// path in the scene.
#include "engine/timeline/timeline_asset.h"

namespace engine {

void AddCameraShotTrackKind(TrackKinds& kinds);

}  // namespace engine
