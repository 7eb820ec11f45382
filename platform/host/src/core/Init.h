#pragma once
// Start-up of the host library. Each subsystem (MEL built-ins, scene, files...)
// registers what it needs through an InitHook in its own source file, so no
// central list has to know them all:
//
//   static dvhost::InitHook hook(dvhost::InitStage::Commands, [] { ...add rows... });
//
// initialize() runs every hook once, stage by stage, on the calling thread,
// which becomes the main thread.

namespace dvhost {

enum class InitStage { Core = 0, Commands = 10, Scene = 20, Late = 30 };

struct InitHook {
    InitHook(InitStage stage, void (*fn)());
};

// Idempotent; dvhost's main and test fixtures call it first.
void initialize();
// Unloads every plug-in (forced) and clears host state; the process may exit afterwards.
void shutdown();

} // namespace dvhost
