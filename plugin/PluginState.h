#pragma once
// The plug-in's process-wide state, built when the library loads and gone when
// it unloads. Two threads share it: the host's main thread (entry points,
// commands, nodes, the idle dispatcher) and the pump thread, on which the
// device library calls the device event handler.
//
// Every field is one of:
//   - main thread only (marked so),
//   - a std::atomic (flags and modes, each a whole value),
//   - in `motion` or `camera`, read and written only under `motionMutex`.
// The idle dispatcher copies the motion out under the mutex, so a report the
// handler stores later in the same pass never mixes into what it reads.
//
// Units: translations in scene units, angles in radians.

#include <atomic>
#include <mutex>

#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>
#include <dvos.h>
#include <quelmar.h>

#include "plugin/MelQueue.h"

class dravelinNode;

// The accumulated and the last motion of the controller.
struct MotionState {
    // Raw motion since the last reset event; all seven zero before the first one.
    qm_position poseSum{};
    // Euler angles of the raw rotations, summed since the last reset event.
    MVector eulerSum;
    // The same sums (and the raw translations) clamped to 0..1 after each report; never reset.
    MVector eulerSum01;
    MVector translateSum01;
    // 0 or 1 per axis; (0, 0, 0) until the first reset event sets them to (1, 1, 1).
    MVector translateGain;
    MVector rotateGain;
    // The last report after viewport compensation and gains.
    qm_position lastMotion{};
    // The last report after compensation, before the gains.
    MVector lastTranslation;
    MQuaternion lastRotation;
    // Where the active view's camera stood at the last report.
    MPoint cameraPosition;
    // Reports stored so far: tells the idle dispatcher whether another one
    // arrived after it copied the motion out.
    unsigned long reportCount = 0;
};

// The active view's camera as the main thread last saw it; the handler may
// not ask the host itself.
struct CameraSnapshot {
    MPoint position;           // translation of the camera's transform (its own attributes)
    MQuaternion worldRotation; // rotation of the camera path's inclusive matrix
};

struct PluginState {
    // Puts every field back to its value when the library loaded, so tests start
    // each case as a freshly loaded plug-in would. Only while no device link runs
    // (no pump thread, no device open, no callback installed).
    void resetToLoadState();

    // Device library records; the library keeps their addresses.
    qm_device device{};
    qm_event_queue eventQueue{};
    qm_binding_map bindingMap{};

    // The pump thread goes on while set; the handler clears it on the stop event.
    std::atomic<int> pumpRunning{1};
    // Raised by the unload so the pump stops waiting for a pending motion to be consumed.
    std::atomic<bool> pumpStopping{false};
    // A motion report waits for the idle dispatcher; the pump starts no new pass meanwhile.
    std::atomic<int> motionPending{0};
    MCallbackId idleCallbackId = 0; // main thread
    MCallbackId selectionCallbackId = 0; // main thread
    // The pump thread itself (main thread only). Part of the state, so it is
    // waited for before the rest of the state goes, whatever the order in which
    // the module's statics are taken down.
    dvos::Thread pumpThread;

    // The hand-over's wake-ups, each a wait of at most 10 ms that ends early:
    // the pump stored a report or queued MEL (the idle dispatcher waits for it),
    // and the main thread consumed the report or ran the MEL (the pump waits).
    dvos::Signal workReady;
    dvos::Signal handedBack;

    std::mutex motionMutex;
    MotionState motion;    // under motionMutex
    CameraSnapshot camera; // under motionMutex

    // Modes: set by button actions on the pump thread and by commands on the main thread.
    std::atomic<int> mode3D{0};
    std::atomic<int> viewportCompensation{0};
    std::atomic<bool> cameraMode{false}; // while the CAMERA action is held
    std::atomic<bool> vssMode{false};    // while the VSSMode action is held
    int lockCycle = 0;                    // pump thread only: 0 all free, 1 rotation only, 2 translation only
    std::atomic<bool> undoEntryPending{false};
    int undoEntryCount = 0; // main thread: undo entries recorded since load, numbering the next one

    // MEL of button actions, queued by the handler, run by the idle dispatcher.
    MelQueue melQueue;

    // The newest dravelin node, which receives the outputs; null when it was deleted. Main thread.
    dravelinNode* outputNode = nullptr;

    // The point camera mode orbits: the last selected item's centre, kept while
    // nothing is selected. Main thread.
    MPoint orbitPivot;
};

extern PluginState pluginState;

