#pragma once
// Reads the binding map "stager_binding_map" of the device's configuration
// against the action table and makes the device report buttons through it.
// Called at start-up and after every change of the user actions, so buttons
// bound to a user action's name report its current id. Results are not looked
// at: the device library reports its own failures. Main thread.
void installBindingMap();
