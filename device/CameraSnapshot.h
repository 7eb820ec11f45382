#pragma once
// The camera values the event handler needs, taken on the main thread (the
// pump thread may not ask the host) and handed over under the motion mutex.

// Takes the active view's camera: the translation of its transform and the
// rotation of its world matrix. Main thread; at start-up and in every idle call,
// which publishes again only when the camera, its world matrix or its translation
// changed since the last snapshot.
void publishCameraSnapshot();
