#pragma once
// What the plug-in registers with the host, as one table in registration order:
// node types first, then commands. Loading walks it forwards and stops at the
// first failure; unloading deregisters in the same order.

#include <maya/MFnPlugin.h>
#include <maya/MStatus.h>

// Registers every row. A failure is reported through MStatus::perror
// ("registerNode" or "registerCmd") and returned; rows after it are not
// registered and rows before it stay registered.
MStatus registerAll(MFnPlugin& plugin);

// Deregisters, in registration order, every row that registerAll registered and
// no earlier call took back, reporting the first failure ("deregisterNode" or
// "deregisterCmd") and returning it; rows after it stay registered.
MStatus deregisterAll(MFnPlugin& plugin);
