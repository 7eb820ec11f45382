#pragma once
// Symbol visibility of the host API library and of plug-in entry points.
// DV_API marks what the host library exports (built with DVHOST_BUILDING_API);
// PLUGIN_EXPORT marks a plug-in's initializePlugin, uninitializePlugin and MApiVersion.
// DV_PLUGIN_ENTRY exports an entry point defined as a plain C++ function (no
// extern "C"), the way most plug-ins define theirs; the host finds both forms.

#if defined(_WIN32)
#  if defined(DVHOST_BUILDING_API)
#    define DV_API __declspec(dllexport)
#  else
#    define DV_API __declspec(dllimport)
#  endif
#  define PLUGIN_EXPORT extern "C" __declspec(dllexport)
#  define DV_PLUGIN_ENTRY __declspec(dllexport)
#else
#  define DV_API __attribute__((visibility("default")))
#  define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#  define DV_PLUGIN_ENTRY __attribute__((visibility("default")))
#endif
